/*
 * Checks the text rules of the manual input field: what a tap on a quick item makes of the text,
 * how long a text counts as, and where it is cut. Lengths are in UTF-16 units although the strings
 * are UTF-8, so the cases mix characters whose byte, code point and unit counts differ. Two
 * parameterized suites hold the tables of cases for addQuickItem and limitLength, and the plain
 * tests add repeated taps and exact results. lengthInUnits serves as the measure in the limit
 * tests and is checked directly in the last one.
 */
#include "core/views/dialogs/ManualInputText.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyvane::views::dialogs {
namespace {

// One tap: `item` is tapped while the field holds `text`, and `expected` is the whole new text.
// `name` becomes the test's name, so it must be unique and made of letters and digits.
struct QuickItemCase {
    std::string name;
    std::string text;
    std::string item;
    std::string expected;
};

class ManualInputTextQuickItemTest : public ::testing::TestWithParam<QuickItemCase> {};

TEST_P(ManualInputTextQuickItemTest, TapGivesText) {
    EXPECT_EQ(ManualInputText::addQuickItem(GetParam().text, GetParam().item), GetParam().expected);
}

// The cases pin these rules: a blank text is replaced by the item; a text ending in the item has
// the number and space before it raised by one, or "2 " put in when there is none; other text gets
// ", " and the item. In "2Water" no space follows the digit, so it is no count: "2 " goes in
// before "Water" and the result reads "22 Water".
INSTANTIATE_TEST_SUITE_P(
    ManualInputText, ManualInputTextQuickItemTest,
    ::testing::Values(
        QuickItemCase{"EmptyTextTakesTheItem", "", "Water", "Water"},
        QuickItemCase{"SecondTapCounts", "Water", "Water", "2 Water"},
        QuickItemCase{"CountGoesUp", "2 Water", "Water", "3 Water"},
        QuickItemCase{"OnlyTheLastCountChanges", "2 Water, Coke, 2 Water", "Water", "2 Water, Coke, 3 Water"},
        QuickItemCase{"CountBeforeTheItemNotInTheText", "Table 5, Water", "Water", "Table 5, 2 Water"},
        QuickItemCase{"NineBecomesTen", "Table 5, 9 Water", "Water", "Table 5, 10 Water"},
        QuickItemCase{"OtherTextGetsACommaAndTheItem", "Table 5", "Water", "Table 5, Water"},
        QuickItemCase{"PatternCharactersAreLiteral", "Fries (L)", "Fries (L)", "2 Fries (L)"},
        QuickItemCase{"PatternCharactersCountUp", "2 Fries (L)", "Fries (L)", "3 Fries (L)"},
        QuickItemCase{"PatternCharactersDoNotMatchOtherText", "Fries LL", "Fries (L)", "Fries LL, Fries (L)"},
        QuickItemCase{"LeadingZerosDropped", "007 Water", "Water", "8 Water"},
        QuickItemCase{"ZeroCountsToOne", "0 Water", "Water", "1 Water"},
        QuickItemCase{"WordBeforeTheItemIsNoCount", "Sparkling Water", "Water", "Sparkling 2 Water"},
        QuickItemCase{"DigitsWithoutTheSpaceAreNoCount", "2Water", "Water", "22 Water"},
        QuickItemCase{"BeyondThirtyTwoBits", "99999999999 Water", "Water", "100000000000 Water"},
        QuickItemCase{"LargestThirtyTwoBitCount", "2147483647 Water", "Water", "2147483648 Water"},
        QuickItemCase{"BlankTextTakesTheItem", " \t", "Water", "Water"},
        QuickItemCase{"UnicodeBlankTextTakesTheItem", "\u3000\u00a0", "Water", "Water"},
        QuickItemCase{"NonBreakingZeroWidthIsNotBlank", "\u200b", "Water", "\u200b, Water"},
        QuickItemCase{"NonAsciiItem", "2 Café", "Café", "3 Café"}),
    [](const ::testing::TestParamInfo<QuickItemCase>& info) { return info.param.name; });

// The text goes "Water", "2 Water", "3 Water", "3 Water, Coke", "3 Water, Coke, Water", "3 Water,
// Coke, 2 Water". Once Coke is last, the next Water starts a new entry and the earlier count stays
// at 3.
TEST(ManualInputTextTest, TapsFromAnEmptyFieldBuildTheList) {
    std::string text;
    for (const char* item : {"Water", "Water", "Water", "Coke", "Water", "Water"})
        text = ManualInputText::addQuickItem(text, item);
    EXPECT_EQ(text, "3 Water, Coke, 2 Water");
}

TEST(ManualInputTextTest, TapIsNotCutToTheLimit) {
    const std::string text(300, 'a');
    const std::string tapped = ManualInputText::addQuickItem(text, "Water");
    // 300 units of text, two for ", " and five for "Water"; a caller that wants the limit kept has
    // to apply limitLength itself.
    EXPECT_EQ(ManualInputText::lengthInUnits(tapped), 307);
}

// `maxLength` and `expectedUnits` both count UTF-16 units, not bytes. The limit may be zero or
// negative, and both leave an empty text.
struct LimitCase {
    std::string name;
    std::string text;
    std::int32_t maxLength;
    std::int64_t expectedUnits;
};

class ManualInputTextLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ManualInputTextLimitTest, CutKeepsWholeCharacters) {
    const std::string cut = ManualInputText::limitLength(GetParam().text, GetParam().maxLength);
    EXPECT_EQ(ManualInputText::lengthInUnits(cut), GetParam().expectedUnits);
    // The length alone would also accept other text of the right size; the cut must be the
    // unchanged beginning of the input.
    EXPECT_TRUE(GetParam().text.starts_with(cut));
}

// U+1F600 is one code point and two UTF-16 units; U+00E9 and U+4E2D are one unit each.
const std::string kEmoji = "\U0001F600";

// In the pair cases the emoji needs two units. After 299 x it would end at 301, so it goes whole
// and 299 remain, without the following "yy" filling the gap; after 298 x it ends at exactly 300
// and stays.
INSTANTIATE_TEST_SUITE_P(ManualInputText, ManualInputTextLimitTest,
                         ::testing::Values(LimitCase{"LongTextCutTo300", std::string(310, 'x'), 300, 300},
                                           LimitCase{"ShortTextKept", std::string(12, 'x'), 300, 12},
                                           LimitCase{"ExactLimitKept", std::string(300, 'x'), 300, 300},
                                           LimitCase{"PairAtTheLimitDroppedWhole",
                                                     std::string(299, 'x') + kEmoji + "yy", 300, 299},
                                           LimitCase{"PairBeforeTheLimitKept",
                                                     std::string(298, 'x') + kEmoji + "yy", 300, 300},
                                           LimitCase{"MultiByteCharactersAreOneUnit",
                                                     std::string(150, 'x') +
                                                         [] {
                                                             // Alternates three-byte and two-byte characters, 200
                                                             // in all, so the text has 350 units. The cut keeps
                                                             // 150 of them after the 150 x: 300 units but 525
                                                             // bytes, which a limit counted in bytes would get
                                                             // wrong.
                                                             std::string s;
                                                             for (int i = 0; i < 200; ++i)
                                                                 s += i % 2 ? "\u00e9" : "\u4e2d";
                                                             return s;
                                                         }(),
                                                     300, 300},
                                           LimitCase{"ZeroLimitEmpties", "abc", 0, 0},
                                           LimitCase{"NegativeLimitEmpties", "abc", -5, 0}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

// The text is 301 units long: a limit of 300 drops the whole pair, and 301 returns the text
// unchanged.
TEST(ManualInputTextTest, PairAtTheLimitLeavesNoHalf) {
    const std::string text = std::string(299, 'x') + kEmoji;
    EXPECT_EQ(ManualInputText::limitLength(text, 300), std::string(299, 'x'));
    EXPECT_EQ(ManualInputText::limitLength(text, 301), text);
}

TEST(ManualInputTextTest, LengthCountsUtf16Units) {
    EXPECT_EQ(ManualInputText::lengthInUnits(""), 0);
    EXPECT_EQ(ManualInputText::lengthInUnits("12"), 2);
    // One, one and two units, where the UTF-8 bytes would be two, three and four.
    EXPECT_EQ(ManualInputText::lengthInUnits("\u00e9\u4e2d" + kEmoji), 4);
}

}  // namespace
}  // namespace tallyvane::views::dialogs
