/*
 * Checks how a line is broken to a paper width counted in display columns, and how heading,
 * number, connection name, rule, body and feed lines are joined into one receipt. The wrapping
 * cases run through one parameterized test, while the layout tests compare whole strings, so a
 * stray blank or line break fails them. The last test builds its body from a request and relies on
 * the default paper width and feed.
 */
#include "core/printing/ReceiptLayout.h"

#include "tests/models/TestStringTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::printing {
namespace {

using ::testing::ElementsAre;

struct WrapCase {
    const char* name;
    friend void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }
    std::string line;
    int columns;
    std::vector<std::string> expected;
};

class WrapLineTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapLineTest, NoPieceIsWiderThanThePaper) {
    EXPECT_EQ(wrapLine(GetParam().line, GetParam().columns), GetParam().expected);
    for (const auto& piece : wrapLine(GetParam().line, GetParam().columns))
        EXPECT_LE(displayWidth(piece), GetParam().columns);
}

// Columns are neither bytes nor characters: three two-column characters fill a width of 6, while é
// takes one column. The tail of a cut word may share its piece with the next word, so "kl xy"
// fills 5 columns exactly. Empty input still gives one empty piece.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapLineTest,
    ::testing::Values(
        WrapCase{"Empty", "", 10, {""}}, WrapCase{"Fits", "two coffees", 11, {"two coffees"}},
        WrapCase{"BreaksAtSpaces", "two coffees for table four", 11, {"two coffees", "for table", "four"}},
        WrapCase{"CutsALongWord", "abcdefghijkl xy", 5, {"abcde", "fghij", "kl xy"}},
        WrapCase{"RunsOfSpacesCollapseAtBreaks", "ab   cd", 2, {"ab", "cd"}},
        WrapCase{"WideCharactersTakeTwoColumns", "两杯咖啡给四号桌", 6, {"两杯咖", "啡给四", "号桌"}},
        WrapCase{"AccentsTakeOneColumn", "caf\u00e9 con leche", 8, {"caf\u00e9 con", "leche"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReceiptLayoutTest, HeadingNumberConnectionRuleBodyAndFeed) {
    std::string text = layOutReceipt(12, "Kitchen order", "Main hall", "line one\nline two\n",
                                     {.columns = 10, .feedLines = 2});
    EXPECT_EQ(text, "Kitchen\norder\n#12\nMain hall\n----------\nline one\nline two\n\n\n");
}

TEST(ReceiptLayoutTest, ABlankConnectionNameLeavesNoLine) {
    std::string text = layOutReceipt(3, "Help request", " ", "Body", {.columns = 20, .feedLines = 0});
    EXPECT_EQ(text, "Help request\n#3\n--------------------\nBody\n");
}

TEST(ReceiptLayoutTest, TheBodyIsTheStaffTextWithItsTimeLine) {
    tallyvane::testing::TestStringTable strings;
    models::CustomerRequest request;
    // 30 times 365 days leaves out the seven leap days between 1970 and 1999, so the date is
    // 1999-12-25.
    request.createdAt = utility::Instant{std::chrono::hours(24 * 365 * 30)};
    request.summary.translateForStaff = "Dos cafés";
    request.summary.translateToEnglish = "Two coffees";
    std::string text =
        receiptText(9, "Kitchen order", "", request, strings,
                    {.timeFormat = models::TimeFormat::TWENTY_FOUR_HOUR, .zone = date::locate_zone("UTC")});
    // The label and staff text take 37 columns and " (Two" brings the line to 42, so "coffees)" no
    // longer fits the default width.
    EXPECT_EQ(text,
              "Kitchen order\n#9\n------------------------------------------\n00:00, 1999-12-25\n"
              "<summary_and_summary_data>: Dos cafés (Two\ncoffees)\n\n\n\n\n");
}

}  // namespace
}  // namespace tallyvane::printing
