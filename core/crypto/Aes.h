#pragma once
// Sealing of stored values: the sealed text is the Base64 of a fresh 16-byte IV followed by the
// AES-256-CBC, PKCS#7-padded ciphertext of the text's UTF-8 bytes, under the installation's key.
// Plain blocking calls, safe from any thread; the key is read from the key store on every call.

#include "core/crypto/KeyStore.h"

#include <string>
#include <string_view>

namespace tallyvane::crypto {

// Throws CipherStateException("Encryption failed") when the cipher or the random source fails, and
// KeyStoreException when the key cannot be had.
std::string encryptAES(std::string_view data, const KeyStore& keyStore);

// Throws std::invalid_argument("Invalid Base64 input"), std::out_of_range when the value is shorter than
// its IV, CipherStateException("Decryption failed") for a wrong key or damaged data, and KeyStoreException.
// Bytes that are not UTF-8 come back as U+FFFD.
std::string decryptAES(std::string_view data, const KeyStore& keyStore);

}  // namespace tallyvane::crypto
