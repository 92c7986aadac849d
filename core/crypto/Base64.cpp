/*
 * Converts between bytes and Base64 text on top of OpenSSL's block functions. Decoding checks
 * length, alphabet and padding itself before OpenSSL sees the text, then trims the bytes that the
 * padding stood for.
 */
#include "core/crypto/Base64.h"

#include <openssl/evp.h>

namespace tallyvane::crypto {

namespace {

bool isAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string encodeBase64(std::span<const unsigned char> bytes) {
    // Each started group of three bytes takes four characters: 5 bytes give 4 * (7 / 3) = 8.
    // EVP_EncodeBlock also writes a NUL after them, which lands on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return text;
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::optional<std::vector<unsigned char>> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
    // Only the last two places may hold "=": "AB=C" counts one padding, so its "=" is tested here
    // and refused.
    for (std::size_t i = 0; i < text.size() - padding; ++i)
        if (!isAlphabet(text[i])) return std::nullopt;
    if (text.empty()) return std::vector<unsigned char>{};

    // EVP_DecodeBlock would skip surrounding white space and count padding as zero bytes; the input is
    // already checked, so only the padding needs taking off.
    std::vector<unsigned char> bytes(text.size() / 4 * 3);
    int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (written < 0) return std::nullopt;
    // "QUI=" decodes to 3 bytes with padding 1, leaving 2.
    bytes.resize(static_cast<std::size_t>(written) - padding);
    return bytes;
}

}  // namespace tallyvane::crypto
