// OpenSSL's side of sealing stored values, opened on first use (OpenSslCalls.h).

#include "core/crypto/OpenSslCalls.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace tallyvane::crypto {

namespace {

// Lets each early return below free the cipher context.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

std::optional<std::size_t> aes256Cbc(bool encrypt, const unsigned char* key, const unsigned char* iv,
                                     const unsigned char* input, std::size_t inputSize,
                                     unsigned char* output) {
    // OpenSSL takes lengths as int, so a larger input is refused before the cast could change its
    // value.
    if (inputSize > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return std::nullopt;
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    int updated = 0;
    if (EVP_CipherUpdate(context.get(), output, &updated, input, static_cast<int>(inputSize)) != 1)
        return std::nullopt;
    int finished = 0;
    // Writes the last block after what the update wrote and, when opening, checks the padding.
    // Sealing 20 bytes gives 16 from the update and 16 here, 32 in all. A failure can come after
    // output already holds bytes, so nullopt means its contents must be dropped.
    if (EVP_CipherFinal_ex(context.get(), output + updated, &finished) != 1) return std::nullopt;
    return static_cast<std::size_t>(updated) + static_cast<std::size_t>(finished);
}

bool randomBytes(unsigned char* bytes, std::size_t size) {
    return size <= static_cast<std::size_t>(INT_MAX) && RAND_bytes(bytes, static_cast<int>(size)) == 1;
}

void cleanse(void* bytes, std::size_t size) {
    OPENSSL_cleanse(bytes, size);
}

}  // namespace

}  // namespace tallyvane::crypto

// C linkage keeps the symbol's name unmangled, so that it matches OpenSslCalls::kEntry.
extern "C" __attribute__((visibility("default"))) const tallyvane::crypto::OpenSslCalls*
tallyvane_openssl_calls() {
    // Static, so the returned pointer stays valid after the call.
    static const tallyvane::crypto::OpenSslCalls calls{
        .aes256Cbc = &tallyvane::crypto::aes256Cbc,
        .randomBytes = &tallyvane::crypto::randomBytes,
        .cleanse = &tallyvane::crypto::cleanse,
    };
    return &calls;
}
