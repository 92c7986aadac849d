/*
 * Encrypts text with AES-256-CBC under the key store's key and packs it as Base64 of the 16-byte
 * initialisation vector followed by the ciphertext. decryptAES reverses that layout, so both
 * functions must agree on it. Both use runCipher, which reports failure as an empty result that
 * they turn into exceptions.
 */
#include "core/crypto/Aes.h"

#include "core/crypto/CryptoErrors.h"
#include "core/crypto/Utf8.h"
#include "core/utility/Base64.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <climits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tallyvane::crypto {

namespace {

constexpr std::size_t kIvSize = 16;
constexpr std::size_t kBlockSize = 16;

// Lets the unique_ptr free the context on every return path of runCipher.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// The key's bytes, wiped from memory when the call is done with them.
struct KeyBytes {
    std::vector<unsigned char> bytes;
    ~KeyBytes() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// One-shot AES-256-CBC with PKCS#7 padding; the number of bytes written, or nullopt on any failure.
std::optional<std::size_t> runCipher(bool encrypt, const std::vector<unsigned char>& key,
                                     const unsigned char* iv, const unsigned char* input,
                                     std::size_t inputSize, unsigned char* output) {
    // OpenSSL takes lengths as int, so longer input is refused before the cast below could change
    // its value.
    if (key.size() != KeyStore::kKeySize || inputSize > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return std::nullopt;
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    int updated = 0;
    if (EVP_CipherUpdate(context.get(), output, &updated, input, static_cast<int>(inputSize)) != 1)
        return std::nullopt;
    int finished = 0;
    // Writes behind the bytes already produced. When encrypting it adds the padding; when
    // decrypting it checks and removes it, so damaged padding or an incomplete block fails here.
    if (EVP_CipherFinal_ex(context.get(), output + updated, &finished) != 1) return std::nullopt;
    return static_cast<std::size_t>(updated) + static_cast<std::size_t>(finished);
}

}  // namespace

std::string encryptAES(std::string_view data, const KeyStore& keyStore) {
    KeyBytes key{keyStore.getOrCreateAESKey()};

    // Padding adds 1 to 16 bytes, so one extra block is enough. Five bytes of text reserve 16 + 5
    // + 16 = 37, produce 16 of ciphertext and are cut to 32 before encoding.
    std::vector<unsigned char> sealed(kIvSize + data.size() + kBlockSize);
    // A fresh random vector for each call makes equal texts encrypt to different results; it is
    // stored in front because decryption needs it.
    if (RAND_bytes(sealed.data(), static_cast<int>(kIvSize)) != 1)
        throw CipherStateException("Encryption failed");
    auto written =
        runCipher(true, key.bytes, sealed.data(), reinterpret_cast<const unsigned char*>(data.data()),
                  data.size(), sealed.data() + kIvSize);
    if (!written) throw CipherStateException("Encryption failed");
    sealed.resize(kIvSize + *written);
    return utility::encodeBase64(sealed);
}

std::string decryptAES(std::string_view data, const KeyStore& keyStore) {
    auto sealed = utility::decodeBase64Bytes(data);
    if (!sealed) throw std::invalid_argument("Invalid Base64 input");
    // Keeps the unsigned subtraction below from wrapping. Exactly 16 bytes pass this check but
    // then fail in the cipher, since even empty text encrypts to one block.
    if (sealed->size() < kIvSize)
        throw std::out_of_range("A sealed value of " + std::to_string(sealed->size()) +
                                " bytes is shorter than its 16-byte initialisation vector");
    const std::size_t cipherSize = sealed->size() - kIvSize;

    KeyBytes key{keyStore.getOrCreateAESKey()};

    // Room for one block more than the input: the cipher may stage a whole block before it strips padding.
    std::vector<unsigned char> plain(cipherSize + kBlockSize);
    auto written =
        runCipher(false, key.bytes, sealed->data(), sealed->data() + kIvSize, cipherSize, plain.data());
    if (!written) throw CipherStateException("Decryption failed");
    // Only the bytes actually written are passed on; the rest of the buffer is spare room and
    // removed padding.
    return repairUtf8(std::string_view(reinterpret_cast<const char*>(plain.data()), *written));
}

}  // namespace tallyvane::crypto
