#include "core/crypto/Aes.h"

#include "core/crypto/CryptoErrors.h"
#include "core/crypto/OpenSslCalls.h"
#include "core/crypto/Utf8.h"
#include "core/utility/Base64.h"
#include "core/utility/ProgramModule.h"

#include <stdexcept>
#include <vector>

namespace tallyvane::crypto {

namespace {

constexpr std::size_t kIvSize = 16;
constexpr std::size_t kBlockSize = 16;

// The cipher's calls; a module that cannot be opened fails the call as the cipher itself would.
const OpenSslCalls& cipherCalls(const char* failure) {
    try {
        return utility::programModuleEntry<OpenSslCalls>();
    } catch (const std::runtime_error& error) {
        throw CipherStateException(std::string(failure) + ": " + error.what());
    }
}

// The key's bytes, wiped from memory when the call is done with them.
struct KeyBytes {
    const OpenSslCalls& calls;
    std::vector<unsigned char> bytes;
    ~KeyBytes() { calls.cleanse(bytes.data(), bytes.size()); }
};

// One-shot AES-256-CBC with PKCS#7 padding; the number of bytes written, or nullopt on any failure.
std::optional<std::size_t> runCipher(const KeyBytes& key, bool encrypt, const unsigned char* iv,
                                     const unsigned char* input, std::size_t inputSize,
                                     unsigned char* output) {
    if (key.bytes.size() != KeyStore::kKeySize) return std::nullopt;
    return key.calls.aes256Cbc(encrypt, key.bytes.data(), iv, input, inputSize, output);
}

}  // namespace

std::string encryptAES(std::string_view data, const KeyStore& keyStore) {
    const OpenSslCalls& calls = cipherCalls("Encryption failed");
    KeyBytes key{calls, keyStore.getOrCreateAESKey()};

    std::vector<unsigned char> sealed(kIvSize + data.size() + kBlockSize);
    if (!calls.randomBytes(sealed.data(), kIvSize)) throw CipherStateException("Encryption failed");
    auto written = runCipher(key, true, sealed.data(), reinterpret_cast<const unsigned char*>(data.data()),
                             data.size(), sealed.data() + kIvSize);
    if (!written) throw CipherStateException("Encryption failed");
    sealed.resize(kIvSize + *written);
    return utility::encodeBase64(sealed);
}

std::string decryptAES(std::string_view data, const KeyStore& keyStore) {
    auto sealed = utility::decodeBase64Bytes(data);
    if (!sealed) throw std::invalid_argument("Invalid Base64 input");
    if (sealed->size() < kIvSize)
        throw std::out_of_range("A sealed value of " + std::to_string(sealed->size()) +
                                " bytes is shorter than its 16-byte initialisation vector");
    const std::size_t cipherSize = sealed->size() - kIvSize;

    KeyBytes key{cipherCalls("Decryption failed"), keyStore.getOrCreateAESKey()};

    // Room for one block more than the input: the cipher may stage a whole block before it strips padding.
    std::vector<unsigned char> plain(cipherSize + kBlockSize);
    auto written = runCipher(key, false, sealed->data(), sealed->data() + kIvSize, cipherSize, plain.data());
    if (!written) throw CipherStateException("Decryption failed");
    return repairUtf8(std::string_view(reinterpret_cast<const char*>(plain.data()), *written));
}

}  // namespace tallyvane::crypto
