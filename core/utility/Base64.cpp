/*
 * Converts between bytes and Base64 text by packing each group into a 24-bit number, three bytes
 * on one side and four 6-bit digits on the other. Decoding looks digits up in a reverse table
 * computed at compile time from the encoding alphabet, so the two directions cannot disagree. The
 * span and vector overloads wrap the string versions.
 */
#include "core/utility/Base64.h"

#include <array>
#include <cstdint>

namespace tallyvane::utility {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> makeReverse() {
    std::array<int, 256> reverse{};
    // -1 marks a character outside the alphabet. "=" stays -1 as well, which is how misplaced
    // padding gets rejected.
    reverse.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        reverse[static_cast<unsigned char>(kAlphabet[i])] = int(i);
    return reverse;
}

constexpr std::array<int, 256> kReverse = makeReverse();

}  // namespace

std::string encodeBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // "Man" is 77, 97, 110, which splits into the digits 19, 22, 5, 46 and gives "TWFu". The
        // unsigned char casts keep bytes above 127 from sign-extending into the other digits.
        const std::uint32_t n = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16 |
                                std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                                std::uint32_t(static_cast<unsigned char>(bytes[i + 2]));
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One leftover byte gives two digits and "==", two give three digits and "=": "M" becomes
    // "TQ==".
    if (rest > 0) {
        std::uint32_t n = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) n |= std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += rest == 2 ? kAlphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string encodeBase64(std::span<const unsigned char> bytes) {
    return encodeBase64(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding is accepted only at the end of the last group. In "T=Q=" the fill is 1, so the
        // first "=" is looked up as a digit and fails.
        const std::size_t fill = !last ? 0 : text[i + 3] != '=' ? 0 : text[i + 2] != '=' ? 1 : 2;
        std::uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding shifts in zero bits, so the real bytes keep their places in the 24 bits; the
            // fill then decides how many of them are output.
            if (k >= 4 - fill) {
                n <<= 6;
                continue;
            }
            const int value = kReverse[static_cast<unsigned char>(c)];
            if (value < 0) return std::nullopt;
            n = n << 6 | std::uint32_t(value);
        }
        out += char(n >> 16 & 0xFF);
        if (fill < 2) out += char(n >> 8 & 0xFF);
        if (fill < 1) out += char(n & 0xFF);
    }
    return out;
}

std::optional<std::vector<unsigned char>> decodeBase64Bytes(std::string_view text) {
    auto decoded = decodeBase64(text);
    if (!decoded) return std::nullopt;
    return std::vector<unsigned char>(decoded->begin(), decoded->end());
}

}  // namespace tallyvane::utility
