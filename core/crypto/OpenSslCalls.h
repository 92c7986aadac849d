#pragma once
// OpenSSL's side of sealing stored values. It lives in a module of its own (libtallyvane_openssl.so), so the
// large crypto library is loaded when a value is first sealed or opened, not when the program starts. Any
// thread.

#include <cstddef>
#include <optional>

namespace tallyvane::crypto {

struct OpenSslCalls {
    static constexpr const char* kModule = "tallyvane_openssl";
    // extern "C" const OpenSslCalls* tallyvane_openssl_calls();
    static constexpr const char* kEntry = "tallyvane_openssl_calls";

    // One-shot AES-256-CBC with PKCS#7 padding under a 32-byte key and a 16-byte IV: the number of bytes
    // written to `output` (room for `inputSize` and one block more), or nullopt on any failure (a wrong key
    // or damaged data when opening).
    std::optional<std::size_t> (*aes256Cbc)(bool encrypt, const unsigned char* key, const unsigned char* iv,
                                            const unsigned char* input, std::size_t inputSize,
                                            unsigned char* output);
    // Fills `bytes` from the cryptographic random source; false when it gives none.
    bool (*randomBytes)(unsigned char* bytes, std::size_t size);
    // Overwrites `bytes` with zeros in a way the compiler cannot leave out.
    void (*cleanse)(void* bytes, std::size_t size);
};

}  // namespace tallyvane::crypto
