/*
 * Checks the filter for an access code being edited: letters and digits are kept and upper-cased,
 * other characters are dropped, and the result is cut to 30 UTF-16 units. The selection and
 * composition are clamped to the new length but not shifted for dropped characters. One table
 * covers text and selection, and a separate test covers the composition.
 */
#include "core/views/qr_scanner/AccessCodeFilter.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyvane::views::qr_scanner {
namespace {

struct Case {
    std::string name;
    std::u16string text;
    // Offsets count UTF-16 units, so an emoji takes two and the end of "a", emoji, "b" is at 4.
    TextRange selection;
    std::u16string filtered;
    TextRange filteredSelection;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

std::u16string repeat(std::u16string_view unit, int times) {
    std::u16string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

// 40 letters and digits, lower case: the first 30 stay, upper-cased.
const std::u16string kForty = u"abcdefghij0123456789klmnopqrst9876543210";
// Leaves room for one more letter, so a ligature that becomes "FI" is cut to its "F".
const std::u16string kTwentyNine = repeat(u"k", 29);

class AccessCodeFilterTest : public ::testing::TestWithParam<Case> {};

TEST_P(AccessCodeFilterTest, KeepsLettersAndDigitsUpperCasedAndClampsTheSelection) {
    const Case& c = GetParam();
    const AccessCodeEdit edit = filterAccessCode(c.text, c.selection);
    EXPECT_EQ(edit.text, c.filtered);
    EXPECT_EQ(edit.selection, c.filteredSelection);
    // The call above passes no composition, so none may come back.
    EXPECT_FALSE(edit.composition);
}

// Upper-casing can lengthen the text: sharp s becomes "SS" while the cursor stays at 1, now
// between the two letters. In "AB CD" with the cursor at 3, dropping the space leaves it at 3,
// which is now after the C instead of before it. A letter inserted into a full code pushes the
// last one off instead of being refused.
INSTANTIATE_TEST_SUITE_P(
    Edits, AccessCodeFilterTest,
    ::testing::Values(Case{"DashAndSpaceDropped", u"ab-c 1", {6, 6}, u"ABC1", {4, 4}},
                      Case{"FortyLettersAndDigitsKeepTheFirstThirty",
                           kForty,
                           {40, 40},
                           u"ABCDEFGHIJ0123456789KLMNOPQRST",
                           {30, 30}},
                      Case{"AccentedLetterUpperCased", u"\u00e9", {1, 1}, u"\u00c9", {1, 1}},
                      Case{"SharpSBecomesTwoLetters", u"\u00df", {1, 1}, u"SS", {1, 1}},
                      Case{"LigatureAfterTwentyNineLeavesOneF",
                           kTwentyNine + u"\ufb01",
                           {30, 30},
                           repeat(u"K", 29) + u"F",
                           {30, 30}},
                      Case{"LigatureSpelledWithTwoCapitals", u"\ufb01sh", {3, 3}, u"FISH", {3, 3}},
                      Case{"EmojiDropped", u"a\U0001F600b", {4, 4}, u"AB", {2, 2}},
                      Case{"SuperscriptTwoDropped", u"a\u00b2", {2, 2}, u"A", {1, 1}},
                      Case{"ArabicIndicDigitKept", u"a\u0663", {2, 2}, u"A\u0663", {2, 2}},
                      Case{"TypedSpaceLeavesTheCursorWhereItWas", u"AB CD", {3, 3}, u"ABCD", {3, 3}},
                      Case{"OnlyPunctuationLeavesItEmpty", u" -.,!", {5, 5}, u"", {0, 0}},
                      Case{"TurkishDotlessIUpperCasedTheSameEverywhere", u"i\u0131", {2, 2}, u"II", {2, 2}},
                      Case{"ThirtyAndOneMoreAtTheEndIsCutAgain",
                           repeat(u"A", 30) + u"b",
                           {31, 31},
                           repeat(u"A", 30),
                           {30, 30}},
                      Case{"LetterInsertedAfterTheFirstPushesTheLastOff",
                           u"Ab" + repeat(u"C", 29),
                           {2, 2},
                           u"AB" + repeat(u"C", 28),
                           {2, 2}},
                      Case{"SelectionKeptWhenInRange", u"abcd", {1, 3}, u"ABCD", {1, 3}},
                      Case{"NegativeSelectionClampedToTheStart", u"ab", {-1, -1}, u"AB", {0, 0}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(AccessCodeFilterCompositionTest, CompositionIsClampedNeverMoved) {
    // Dropping the space leaves two letters, so each 3 becomes 2, while the composition's start of
    // 1 is still in range and stays.
    const AccessCodeEdit edit = filterAccessCode(u"a b", {3, 3}, TextRange{1, 3});
    EXPECT_EQ(edit.text, u"AB");
    EXPECT_EQ(edit.selection, (TextRange{2, 2}));
    EXPECT_EQ(edit.composition, (TextRange{1, 2}));
}

}  // namespace
}  // namespace tallyvane::views::qr_scanner
