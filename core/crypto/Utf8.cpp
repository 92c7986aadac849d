/*
 * Copies well-formed UTF-8 through and puts U+FFFD in place of what is not. Each pass of the loop
 * looks at one lead byte, derives the sequence length and the allowed second byte from it, then
 * consumes the bytes that fit.
 */
#include "core/crypto/Utf8.h"

#include <cstdint>

namespace tallyvane::crypto {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

std::string repairUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        std::size_t length = 0;
        // The narrowed ranges refuse overlong forms (E0 80 80) and values above U+10FFFF (F4 90 80
        // 80).
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        // Stray continuation bytes, C0, C1 and F5 to FF cannot start a sequence.
        if (length == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        std::size_t taken = 1;
        bool valid = true;
        while (taken < length) {
            if (i + taken >= bytes.size()) {
                valid = false;
                break;
            }
            const auto next = static_cast<unsigned char>(bytes[i + taken]);
            const bool inRange = taken == 1 ? (next >= low && next <= high) : isContinuation(next);
            if (!inRange) {
                valid = false;
                break;
            }
            ++taken;
        }
        if (valid)
            out.append(bytes.substr(i, length));
        else
            out += kReplacement;
        // The byte that broke a sequence is not consumed: E2 82 41 gives one U+FFFD with taken =
        // 2, and 41 is then read as "A".
        i += taken;
    }
    return out;
}

}  // namespace tallyvane::crypto
