/*
 * Checks the ISO 8601 text form of Instant in both directions, and the precision of the instants
 * the application makes. Table rows are formatted and parsed back, and further cases cover offsets
 * and refused texts. Readings from getCurrentInstant and SystemClock must fit in six fraction
 * digits, whereas parsed text keeps nine.
 */
#include "core/utility/Instant.h"

#include "core/utility/RandomId.h"
#include "core/utility/SystemClock.h"

#include <gtest/gtest.h>

#include <functional>

namespace tallyvane::utility {
namespace {

using namespace std::chrono;

struct FormatCase {
    const char* name;
    Instant instant;
    const char* text;
};

class InstantFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(InstantFormatTest, FormatsAndParsesBack) {
    EXPECT_EQ(formatIso8601(GetParam().instant), GetParam().text);
    EXPECT_EQ(parseIso8601(GetParam().text), GetParam().instant);
}

constexpr Instant kBase = Instant{sys_days{2024y / May / 1} + 12h + 34min + 56s};

// The fraction takes 0, 3, 6 or 9 digits, the shortest group that loses nothing: 789 ms gives
// .789, but 1 ns needs .000000001. Before 1970 the seconds round down, so -500 ms reads
// 23:59:59.500 of the previous day.
INSTANTIATE_TEST_SUITE_P(
    Iso8601, InstantFormatTest,
    ::testing::Values(FormatCase{"WholeSecond", kBase, "2024-05-01T12:34:56Z"},
                      FormatCase{"Millis", kBase + 789ms, "2024-05-01T12:34:56.789Z"},
                      FormatCase{"Micros", kBase + 789001us, "2024-05-01T12:34:56.789001Z"},
                      FormatCase{"Nanos", kBase + 1ns, "2024-05-01T12:34:56.000000001Z"},
                      FormatCase{"Epoch", Instant{}, "1970-01-01T00:00:00Z"},
                      FormatCase{"BeforeEpoch", Instant{} - 500ms, "1969-12-31T23:59:59.500Z"},
                      FormatCase{"LateYear",
                                 Instant{sys_days{2200y / December / 31} + 23h + 59min + 59s + 999ms},
                                 "2200-12-31T23:59:59.999Z"},
                      FormatCase{"EarlyYear", Instant{sys_days{1700y / January / 2} + 3h + 4min + 5s},
                                 "1700-01-02T03:04:05Z"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstantParseTest, AcceptsOffsetsAndRefusesNonsense) {
    // Offsets are taken off to reach UTC: 14:34:56 less 2 hours and 07:34:56 plus 5 hours both
    // give 12:34:56.
    EXPECT_EQ(parseIso8601("2024-05-01T14:34:56+02:00"), kBase);
    EXPECT_EQ(parseIso8601("2024-05-01T07:34:56-0500"), kBase);
    EXPECT_EQ(parseIso8601("2024-05-01t12:34:56z"), kBase);
    // Refused are a missing time or zone, impossible dates and hours, a point without digits,
    // trailing text and unpadded fields. The years 3000 and 1600 are well formed, but a 64-bit
    // nanosecond count from 1970 reaches only from about 1677 to 2262.
    for (const char* bad : {"", "2024-05-01", "2024-05-01T12:34:56", "2024-02-30T00:00:00Z",
                            "2024-05-01T24:00:00Z", "2024-05-01T12:34:56.Z", "2024-05-01T12:34:56Zjunk",
                            "2024-5-1T12:34:56Z", "3000-01-01T00:00:00Z", "1600-01-01T00:00:00Z"})
        EXPECT_EQ(parseIso8601(bad), std::nullopt) << bad;
}

// Digits after the point of an instant's text, 0 when it has no fraction.
std::size_t fractionDigits(const std::string& text) {
    auto point = text.find('.');
    // Leaves out the closing Z. For "2024-05-01T12:34:56.789Z" the size is 24 and the point is at
    // 19, so 24 - 1 - 20 = 3.
    return point == std::string::npos ? 0 : text.size() - 1 - (point + 1);
}

struct SourceCase {
    const char* name;
    std::function<Instant()> now;
};

class AppMadeInstantTest : public ::testing::TestWithParam<SourceCase> {};

// The system clock counts nanoseconds here, so a run of readings almost surely meets one that is not a whole
// microsecond unless the source cuts it.
TEST_P(AppMadeInstantTest, CarriesAtMostSixFractionDigits) {
    for (int i = 0; i < 200; ++i) {
        std::string text = formatIso8601(GetParam().now());
        std::size_t digits = fractionDigits(text);
        // Nine digits would mean a remainder below a microsecond; the failing text is printed and
        // the loop stops there.
        ASSERT_TRUE(digits == 0 || digits == 3 || digits == 6) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, AppMadeInstantTest,
                         ::testing::Values(SourceCase{"CurrentInstant", [] { return getCurrentInstant(); }},
                                           SourceCase{"SystemClock",
                                                      [] { return SystemClock::instance().now(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InstantParseTest, NineDigitsReadKeepTheirNine) {
    // The cut to microseconds belongs to the clock sources, not to the parser or formatter, so
    // text read from elsewhere survives unchanged.
    auto parsed = parseIso8601("2024-05-01T12:34:56.123456789Z");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(formatIso8601(*parsed), "2024-05-01T12:34:56.123456789Z");
}

}  // namespace
}  // namespace tallyvane::utility
