/*
 * Checks the small helpers for addresses, durations, text and failures against exact expected
 * results. Helpers with many input shapes run from tables, where a case struct, a fixture and one
 * test body serve a list of values. The failure tests are written out singly, because they need
 * real exception objects and exception pointers.
 */
#include "core/utility/Utility.h"

#include "core/utility/ClientDisconnectedException.h"
#include "core/utility/ExceptionKind.h"
#include "core/utility/UnauthenticatedException.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tallyvane::utility {
namespace {

struct IpCase {
    const char* name;
    const char* ip;
    bool valid;
};

class IsValidIpTest : public ::testing::TestWithParam<IpCase> {};

TEST_P(IsValidIpTest, AcceptsWholeIpv4AndFullIpv6Only) {
    EXPECT_EQ(isValidIp(GetParam().ip), GetParam().valid);
}

// A part may have a leading zero but at most three digits, so 010 passes and 0001 does not. IPv6
// needs all eight groups written out: a group may drop its leading zeros, yet the :: abbreviation
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Addresses, IsValidIpTest,
    ::testing::Values(IpCase{"PrivateIpv4", "192.168.1.10", true}, IpCase{"LeadingZero", "010.1.1.1", true},
                      IpCase{"Broadcast", "255.255.255.255", true},
                      IpCase{"PartAbove255", "256.1.1.1", false}, IpCase{"ThreeParts", "1.2.3", false},
                      IpCase{"FourDigitPart", "0001.1.1.1", false}, IpCase{"TrailingText", "1.2.3.4x", false},
                      IpCase{"Empty", "", false}, IpCase{"ShortIpv6", "fe80::1", false},
                      IpCase{"FullIpv6", "2001:0db8:0000:0000:0000:ff00:0042:8329", true},
                      IpCase{"FullIpv6Short", "2001:db8:0:0:0:ff00:42:8329", true},
                      IpCase{"Ipv6SevenGroups", "2001:db8:0:0:0:ff00:42", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct DurationCase {
    const char* name;
    std::int64_t seconds;
    const char* text;
};

class SecondsToHoursMinutesSecondsTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(SecondsToHoursMinutesSecondsTest, ShowsOnlyTheUnitsNeeded) {
    EXPECT_EQ(secondsToHoursMinutesSeconds(GetParam().seconds), GetParam().text);
}

// Hours are the largest unit: 90061 seconds is 25 * 3600 + 60 + 1, shown as 25h and not as a day.
// Once a larger unit appears the smaller ones follow even at zero, so 3600 gives 1h 0m 0s.
INSTANTIATE_TEST_SUITE_P(Durations, SecondsToHoursMinutesSecondsTest,
                         ::testing::Values(DurationCase{"Hours", 3725, "1h 2m 5s"},
                                           DurationCase{"OneHour", 3600, "1h 0m 0s"},
                                           DurationCase{"Minutes", 125, "2m 5s"},
                                           DurationCase{"OneMinute", 60, "1m 0s"},
                                           DurationCase{"Seconds", 45, "45s"}, DurationCase{"Zero", 0, "0s"},
                                           DurationCase{"DayAndMore", 90061, "25h 1m 1s"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TrimCase {
    const char* name;
    const char* text;
    const char* expected;
};

class TrimIndentFullTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimIndentFullTest, LeavesNoIndentation) {
    EXPECT_EQ(trimIndentFull(GetParam().text), GetParam().expected);
}

// Every line loses its own indentation, not a shared amount, so a deeper second line ends up flush
// with the rest. Blank lines at both ends go while an inner one stays, and all break styles come
// out as a line feed. The ideographic space counts as one blank although UTF-8 stores it in three
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, TrimIndentFullTest,
    ::testing::Values(TrimCase{"UnevenIndent", "\n    a\n      b\n    c\n", "a\nb\nc"},
                      TrimCase{"InnerBlankLineStays", "\n  a\n\n  b\n  ", "a\n\nb"},
                      TrimCase{"TrailingSpaceOfInnerLinesStays", "  a  \n  b", "a  \nb"},
                      TrimCase{"WindowsAndOldMacBreaks", "  a\r\n  b\r  c", "a\nb\nc"},
                      TrimCase{"OnlyBlanks", "   \n  \n", ""}, TrimCase{"Empty", "", ""},
                      TrimCase{"Tabs", "\t\ta\n\tb", "a\nb"},
                      TrimCase{"IdeographicSpaceIndent", "\u3000\u3000a\n\u3000\u3000\u3000b", "a\nb"},
                      TrimCase{"IndentInCharactersNotBytes", "\u3000 a\n  b\n\u3000 c", "a\nb\nc"}),
    [](const auto& info) { return std::string(info.param.name); });

// what() is not empty here but holds only blanks, which forces readableMessage to fall back to the
// type name.
struct Nameless : std::runtime_error {
    Nameless() : std::runtime_error("   \t") {}
};

struct CutCase {
    const char* name;
    std::string text;
    std::size_t limit;
    std::string expected;
};

class CutTextTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutTextTest, KeepsTheFirstCharactersAndTellsTheLength) {
    EXPECT_EQ(cutText(GetParam().text, GetParam().limit), GetParam().expected);
}

// The limit covers the kept text only; the ellipsis and the note with the full length come on top.
// In the last case four characters meet limit 2, so the first two stay, which take three bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, CutTextTest,
    ::testing::Values(CutCase{"ShortStays", "abc", 3, "abc"}, CutCase{"EmptyStays", "", 0, ""},
                      CutCase{"LongCut", "abcdef", 3, "abc\u2026 (6 characters)"},
                      // Counted and cut by code point, never inside one: "é" is two bytes, "😀" four.
                      CutCase{"MultiByteWithinLimitStays", "\u00e9\u00e9\u00e9", 3, "\u00e9\u00e9\u00e9"},
                      CutCase{"MultiByteCutWhole", "a\u00e9\U0001F600b", 2, "a\u00e9\u2026 (4 characters)"}),
    [](const auto& info) { return std::string(info.param.name); });

// 12 * 1024 * 1024 is 12582912, the full length that the note must tell.
TEST(CutTextTest, TwelveMegabytesBecomeAShortText) {
    std::string huge(12 * 1024 * 1024, 'x');
    std::string cut = cutText(huge, 2048);
    EXPECT_EQ(cut, std::string(2048, 'x') + "\u2026 (12582912 characters)");
}

TEST(ReadableMessageTest, UsesTheMessageWhenItIsNotBlank) {
    EXPECT_EQ(readableMessage(std::runtime_error("Printer offline")), "Printer offline");
    EXPECT_EQ(readableMessage(ClientDisconnectedException()), "Client is not connected to server");
    EXPECT_EQ(readableMessage(UnauthenticatedException("gRPC GetPrints: UNAUTHENTICATED")),
              "gRPC GetPrints: UNAUTHENTICATED");
}

// The expected names carry no namespace, though Nameless sits in one. An exception_ptr may also
// hold an int or nothing at all, and both still give a text.
TEST(ReadableMessageTest, FallsBackToTheSimpleTypeName) {
    EXPECT_EQ(readableMessage(Nameless()), "An error occurred of type Nameless");
    EXPECT_EQ(readableMessage(std::make_exception_ptr(Nameless())), "An error occurred of type Nameless");
    EXPECT_EQ(readableMessage(std::make_exception_ptr(42)), "An error occurred of type int");
    EXPECT_EQ(readableMessage(std::exception_ptr()), "An error occurred of type null");
}

TEST(IsFailureOfTest, MatchesTheKindAndWhatDerivesFromItOnly) {
    const auto disconnected = std::make_exception_ptr(ClientDisconnectedException());
    const auto logic = std::make_exception_ptr(std::logic_error("x"));
    const auto notAnException = std::make_exception_ptr(42);

    EXPECT_TRUE(isFailureOf<ClientDisconnectedException>(disconnected));
    EXPECT_TRUE(isFailureOf<std::runtime_error>(disconnected));
    // One matching type in the list is enough: this exception is no logic_error but fits the
    // second type. The extra parentheses keep the macro from splitting its argument at the
    // template's comma.
    EXPECT_TRUE((isFailureOf<std::logic_error, ClientDisconnectedException>(disconnected)));
    EXPECT_FALSE(isFailureOf<ClientDisconnectedException>(logic));
    EXPECT_FALSE(isFailureOf<std::exception>(notAnException));
    // An empty pointer holds no failure, so it matches nothing; it must not be rethrown to find
    // out.
    EXPECT_FALSE(isFailureOf<std::exception>(std::exception_ptr()));
}

}  // namespace
}  // namespace tallyvane::utility
