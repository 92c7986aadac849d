/*
 * Checks the text helpers with tables of inputs: what counts as white space, how blank and trimmed
 * texts follow from it, the fallbacks for absent text, cutting by UTF-16 length and reading a
 * count. Texts are UTF-8 bytes, and several rows hold broken sequences that the helpers must keep
 * as they are. The white-space table is built from code points, which utf8 encodes for the helpers
 * that take text.
 */
#include "core/utility/TextRules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tallyvane::utility {
namespace {

// Encodes one code point in one to four bytes. The first byte carries the length mark and the top
// bits, and each later byte carries six bits under 0x80. U+3000 gives E3 80 80 and U+1F600 gives
// F0 9F 98 80. Surrogates and values above U+10FFFF are not checked for, so callers must not pass
// them.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00A0, for example, becomes C2 A0: 0xA0 >> 6 is 2, and the low six bits are 0x20.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Counts copies of the text, not bytes or characters; zero or a negative number gives an empty
// string.
std::string repeat(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// --- White space, one code point per row --------------------------------------------------------------

struct CodePointCase {
    char32_t codePoint;
    bool whitespace;
};

// A code point may appear only once here, because the test names are made from it and gtest
// requires them to be unique.
std::vector<CodePointCase> codePointCases() {
    std::vector<CodePointCase> cases;
    auto add = [&](char32_t from, char32_t to, bool whitespace) {
        // Both ends are included, so 0x09 to 0x0D adds five rows.
        for (char32_t c = from; c <= to; ++c) cases.push_back({c, whitespace});
    };
    add(0x09, 0x0D, true);
    // Takes in the four separator controls U+001C to U+001F as well as the plain space.
    add(0x1C, 0x20, true);
    add(0xA0, 0xA0, true);
    add(0x1680, 0x1680, true);
    add(0x2000, 0x200A, true);
    add(0x2028, 0x2029, true);
    add(0x202F, 0x202F, true);
    add(0x205F, 0x205F, true);
    add(0x3000, 0x3000, true);
    // Neighbours of each range, and the characters other white-space tables count.
    for (char32_t c :
         {0x08,   0x0E,   0x1B,   0x21,   0x41,   0x85,   0x9F,   0xA1,   0x167F, 0x1681, 0x180E, 0x1FFF,
          0x200B, 0x2027, 0x202A, 0x202E, 0x2030, 0x205E, 0x2060, 0x2FFF, 0x3001, 0xFEFF, 0x1F600})
        cases.push_back({c, false});
    return cases;
}

class WhitespaceTest : public ::testing::TestWithParam<CodePointCase> {};

TEST_P(WhitespaceTest, BlankAndTrimFollowTheCodePointSet) {
    const auto [codePoint, whitespace] = GetParam();
    const std::string c = utf8(codePoint);
    // White space sits at both ends and between the letters, to show that trimming stops at the
    // first letter and leaves the middle alone. For a plain space, "  x y " trims to "x y"; for
    // any other character the text must come back unchanged.
    const std::string framed = c + c + "x" + c + "y" + c;

    EXPECT_EQ(isWhitespace(codePoint), whitespace);
    EXPECT_EQ(isBlank(c), whitespace);
    // Repeated, because a character of several bytes must be stepped over as a whole each time.
    EXPECT_EQ(isBlank(c + c + c), whitespace);
    EXPECT_FALSE(isBlank(c + "x"));
    EXPECT_EQ(trim(framed), whitespace ? "x" + c + "y" : framed);
    EXPECT_EQ(trimStart(framed), whitespace ? "x" + c + "y" + c : framed);
    EXPECT_EQ(trimEnd(framed), whitespace ? c + c + "x" + c + "y" : framed);
}

INSTANTIATE_TEST_SUITE_P(CodePoints, WhitespaceTest, ::testing::ValuesIn(codePointCases()),
                         [](const auto& info) {
                             char name[16];
                             // Pads to at least four hex digits, giving U0009 but U1F600. Even
                             // eight digits would fit in the buffer.
                             std::snprintf(name, sizeof name, "U%04X",
                                           static_cast<unsigned>(info.param.codePoint));
                             return std::string(name);
                         });

// --- Whole texts ----------------------------------------------------------------------------------------

struct TextCase {
    const char* name;
    // Raw bytes, not necessarily valid UTF-8.
    std::string text;
    bool blank;
    std::string trimmed;
};

class BlankTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(BlankTextTest, BlankAndTrimOfWholeTexts) {
    EXPECT_EQ(isBlank(GetParam().text), GetParam().blank);
    EXPECT_EQ(trim(GetParam().text), GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BlankTextTest,
    ::testing::Values(
        TextCase{"Empty", "", true, ""}, TextCase{"Spaces", "   ", true, ""},
        TextCase{"MixedWhitespace", "\t\n\u00A0\u3000\u2029 ", true, ""},
        TextCase{"WordBetweenSpaces", "  a b  ", false, "a b"},
        TextCase{"NextLineIsKept", "\u0085a\u0085", false, "\u0085a\u0085"},
        TextCase{"ZeroWidthSpaceIsKept", " \u200B ", false, "\u200B"},
        TextCase{"LoneContinuationByte", " \x80 ", false, "\x80"},
        TextCase{"CutIdeographicSpace", std::string("\xE3\x80"), false, std::string("\xE3\x80")},
        TextCase{"InvalidByte", "\xFF", false, "\xFF"},
        TextCase{"CjkWithIdeographicSpaces", "\u3000\u4F60\u597D\u3000", false, "\u4F60\u597D"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Fallbacks of an optional text ----------------------------------------------------------------------

struct FallbackCase {
    const char* name;
    std::optional<std::string> text;
    // Expected from getValueOrNull, whose fallback is the literal text "<null>" and not an absent
    // value.
    std::string orNull;
    std::string orEmpty;
};

class ValueFallbackTest : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(ValueFallbackTest, AbsentOrBlankFallsBackAndAnythingElseIsKeptAsIs) {
    EXPECT_EQ(getValueOrNull(GetParam().text), GetParam().orNull);
    EXPECT_EQ(getValueOrEmptyString(GetParam().text), GetParam().orEmpty);
}

// Absent, empty and blank texts all lead to the same fallback. Blankness only decides whether to
// fall back: " a " keeps its spaces, and U+200B is kept because it is not white space here.
INSTANTIATE_TEST_SUITE_P(Texts, ValueFallbackTest,
                         ::testing::Values(FallbackCase{"Absent", std::nullopt, "<null>", ""},
                                           FallbackCase{"Empty", "", "<null>", ""},
                                           FallbackCase{"ThreeSpaces", "   ", "<null>", ""},
                                           FallbackCase{"Tab", "\t", "<null>", ""},
                                           FallbackCase{"IdeographicSpace", "\u3000", "<null>", ""},
                                           FallbackCase{"NotTrimmed", " a ", " a ", " a "},
                                           FallbackCase{"Plain", "x", "x", "x"},
                                           FallbackCase{"ZeroWidthSpace", "\u200B", "\u200B", "\u200B"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Cut to UTF-16 units ----------------------------------------------------------------------------------

const std::string kEmoji = "\U0001F600";  // two UTF-16 units, four UTF-8 bytes

struct CutCase {
    const char* name;
    std::string text;
    // A limit in UTF-16 units, though text and expected are UTF-8. U+4F60 takes three bytes but
    // one unit, so a limit of 3 keeps nine bytes.
    std::size_t units;
    std::string expected;
};

class CutToUtf16UnitsTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutToUtf16UnitsTest, KeepsAtMostTheUnitsAndNeverHalfAPair) {
    EXPECT_EQ(cutToUtf16Units(GetParam().text, GetParam().units), GetParam().expected);
}

// After 98 letters the emoji fills units 99 and 100 and stays. After 99 letters it would need unit
// 101, so it goes as a whole and the result has 99 units, one below the limit. An invalid byte
// counts as one unit and is kept. Its literals are split because \xFF would otherwise take the hex
// digits b and c into the escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, CutToUtf16UnitsTest,
    ::testing::Values(
        CutCase{"EmojiAtUnits99And100Stays", repeat("a", 98) + kEmoji + "b", 100, repeat("a", 98) + kEmoji},
        CutCase{"EmojiAtUnits100And101GoesWhole", repeat("a", 99) + kEmoji, 100, repeat("a", 99)},
        CutCase{"ExactlyTheLimit", repeat("a", 100), 100, repeat("a", 100)},
        CutCase{"OneOver", repeat("a", 101), 100, repeat("a", 100)},
        CutCase{"ShortTextUnchanged", "abc", 100, "abc"}, CutCase{"Empty", "", 100, ""},
        CutCase{"ZeroUnits", "abc", 0, ""}, CutCase{"OneUnitAgainstAnEmoji", kEmoji, 1, ""},
        CutCase{"BmpCharactersAreOneUnitEach", repeat("\u4F60", 5), 3, repeat("\u4F60", 3)},
        CutCase{"InvalidByteCountsOne",
                "a\xFF"
                "bc",
                3,
                "a\xFF"
                "b"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Count fields -----------------------------------------------------------------------------------------

struct CountCase {
    const char* name;
    const char* text;
    // Zero stands for a real zero, a negative number and unreadable text alike, so a caller can't
    // tell them apart.
    std::int32_t count;
};

class ParseCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(ParseCountTest, ParsesClampsAndNeverThrows) {
    EXPECT_EQ(parseCount(GetParam().text), GetParam().count);
}

// The text must be one optional sign followed by decimal digits and nothing else, so spaces, a
// second sign, "1.5" and "0x10" all give 0. A number that fits in 32 bits is then held within 0 to
// 100. One that doesn't fit counts as unreadable: 2147483647 gives 100, but 2147483648 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseCountTest,
    ::testing::Values(CountCase{"AboveHundred", "150", 100}, CountCase{"Negative", "-3", 0},
                      CountCase{"Letters", "abc", 0}, CountCase{"Zero", "0", 0},
                      CountCase{"Beyond32Bits", "99999999999", 0}, CountCase{"LeadingZeros", "007", 7},
                      CountCase{"PlusSign", "+5", 5}, CountCase{"Empty", "", 0},
                      CountCase{"Hundred", "100", 100}, CountCase{"Int32Max", "2147483647", 100},
                      CountCase{"JustAboveInt32Max", "2147483648", 0},
                      CountCase{"Int32Min", "-2147483648", 0}, CountCase{"SignOnly", "+", 0},
                      CountCase{"MinusOnly", "-", 0}, CountCase{"TwoSigns", "+-5", 0},
                      CountCase{"DoublePlus", "++5", 0}, CountCase{"LeadingSpace", " 5", 0},
                      CountCase{"TrailingSpace", "5 ", 0}, CountCase{"DigitsThenLetter", "12a", 0},
                      CountCase{"Decimal", "1.5", 0}, CountCase{"Hex", "0x10", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::utility
