#pragma once
// Eight bytes of JSON string text looked at in one step: most of what the app reads and writes is plain
// string text, which needs neither an escape nor a look at each byte.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tallyvane::utility::json_bytes {

// Whether any of the eight bytes of `word` ends or interrupts a plain run of string text: a quote, a
// backslash or a control character (each needs an escape when written, and ends or starts one when read).
inline bool hasSpecialByte(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    auto hasZeroByte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    const std::uint64_t control = (word - kOnes * 0x20) & ~word & kHighs;
    return (hasZeroByte(word ^ (kOnes * '"')) | hasZeroByte(word ^ (kOnes * '\\')) | control) != 0;
}

// The eight bytes at `at`, whatever their alignment.
inline std::uint64_t wordAt(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The `count` (fewer than eight) bytes at `at`, the rest of the word filled with a plain letter.
inline std::uint64_t partialWordAt(const char* at, std::size_t count) {
    std::uint64_t word = 0x6161616161616161ULL;
    if (count != 0) std::memcpy(&word, at, count);
    return word;
}

}  // namespace tallyvane::utility::json_bytes
