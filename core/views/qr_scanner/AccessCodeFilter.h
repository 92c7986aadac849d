#pragma once
// The edit filter of the manual code field: letters and digits only, upper-cased, at most 30 UTF-16 units.
// It works on UTF-16 because the field counts and places its cursor in UTF-16 units. Pure; any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::views::qr_scanner {

inline constexpr std::size_t kAccessCodeMaxUnits = 30;

// Offsets in UTF-16 units; equal offsets are a cursor.
struct TextRange {
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool operator==(const TextRange&) const = default;
};

struct AccessCodeEdit {
    std::u16string text;
    TextRange selection;
    std::optional<TextRange> composition;
    bool operator==(const AccessCodeEdit&) const = default;
};

// Keeps the units 'A'-'Z', 'a'-'z', '0'-'9' and, from 0x80 up, those of the categories Nd, Lu, Ll, Lt, Lm
// and Lo (so surrogate halves, and with them every character beyond the BMP, go); upper-cases the rest with
// the locale-independent full case mapping ('ß' -> "SS"); then keeps the first 30 units. The selection and
// the composition are only clamped to the new text, never moved.
AccessCodeEdit filterAccessCode(std::u16string_view text, TextRange selection,
                                std::optional<TextRange> composition = std::nullopt);

}  // namespace tallyvane::views::qr_scanner
