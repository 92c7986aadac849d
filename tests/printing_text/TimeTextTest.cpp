/*
 * Checks how an instant becomes clock text in a given zone, and how the current zone is taken from
 * the TZ variable. One table gives local clock times and turns them into instants through the
 * zone, so both zones expect the same text. A second table starts from UTC instants and covers day
 * changes and the start of daylight saving time. The last test changes the process environment and
 * restores it at the end.
 */
#include "core/printing_text/TimeText.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tallyvane::printing_text {
namespace {

using models::TimeFormat;
using namespace std::chrono_literals;

struct LocalCase {
    friend void PrintTo(const LocalCase& row, std::ostream* out) { *out << row.name; }
    std::string name;
    const char* zone;
    int hour;
    int minute;
    TimeFormat format;
    bool timeOnly;
    std::string expected;
};

// The instant at which the zone's clock shows the given time on 2025-03-14.
utility::Instant localInstant(const date::time_zone& zone, int hour, int minute) {
    auto local =
        date::local_days{date::year{2025} / 3 / 14} + std::chrono::hours{hour} + std::chrono::minutes{minute};
    // to_sys throws for a local time that the zone skips or repeats; on this date neither zone
    // used here changes its clocks.
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(zone.to_sys(local));
}

class TimeTextLocalTest : public ::testing::TestWithParam<LocalCase> {};

TEST_P(TimeTextLocalTest, ReadsTheLocalClock) {
    const date::time_zone& zone = *date::locate_zone(GetParam().zone);
    // The extra 59.999 seconds must be cut off, not rounded: 23:59 may not turn into 00:00 of the
    // next day.
    utility::Instant instant = localInstant(zone, GetParam().hour, GetParam().minute) + 59s + 999ms;
    EXPECT_EQ(humanReadableTimeOnly(instant, GetParam().timeOnly, GetParam().format, zone),
              GetParam().expected);
}

std::vector<LocalCase> localCases() {
    std::vector<LocalCase> cases;
    struct Zone {
        const char* label;
        const char* name;
    };
    for (Zone zone : {Zone{"NewYork", "America/New_York"}, Zone{"Kolkata", "Asia/Kolkata"}}) {
        // Captures zone by reference, so it must be called within the same loop pass. Storing
        // zone.name is fine beyond that, as it points to a string literal.
        auto add = [&](const char* name, int hour, int minute, TimeFormat format, bool timeOnly,
                       std::string expected) {
            cases.push_back({std::string(zone.label) + name, zone.name, hour, minute, format, timeOnly,
                             std::move(expected)});
        };
        // Hours 0 and 12 both read 12 on the twelve-hour clock and differ only in AM and PM. That
        // clock has no leading zero, while the 24-hour one pads to two digits.
        add("MidnightTwelveHour", 0, 7, TimeFormat::TWELVE_HOUR, true, "12:07 AM");
        add("MidnightTwentyFour", 0, 7, TimeFormat::TWENTY_FOUR_HOUR, true, "00:07");
        add("NoonTwelveHour", 12, 0, TimeFormat::TWELVE_HOUR, true, "12:00 PM");
        add("NoonTwentyFour", 12, 0, TimeFormat::TWENTY_FOUR_HOUR, true, "12:00");
        add("AfternoonTwelveHour", 13, 5, TimeFormat::TWELVE_HOUR, true, "1:05 PM");
        add("AfternoonTwentyFourWithDate", 13, 5, TimeFormat::TWENTY_FOUR_HOUR, false, "13:05, 2025-03-14");
        add("MorningTwelveHourWithDate", 9, 5, TimeFormat::TWELVE_HOUR, false, "9:05 AM, 2025-03-14");
        add("LateTwentyFour", 23, 59, TimeFormat::TWENTY_FOUR_HOUR, true, "23:59");
        add("LateTwelveHour", 23, 59, TimeFormat::TWELVE_HOUR, true, "11:59 PM");
        add("BeforeNoonTwelveHour", 11, 59, TimeFormat::TWELVE_HOUR, true, "11:59 AM");
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Zones, TimeTextLocalTest, ::testing::ValuesIn(localCases()),
                         [](const ::testing::TestParamInfo<LocalCase>& info) { return info.param.name; });

struct InstantCase {
    friend void PrintTo(const InstantCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    const char* instant;
    const char* zone;
    std::string expected;
};

class TimeTextInstantTest : public ::testing::TestWithParam<InstantCase> {};

TEST_P(TimeTextInstantTest, ConvertsTheInstantIntoTheZone) {
    EXPECT_EQ(humanReadableTimeOnly(*utility::parseIso8601(GetParam().instant), false,
                                    TimeFormat::TWENTY_FOUR_HOUR, *date::locate_zone(GetParam().zone)),
              GetParam().expected);
}

// New York moves from UTC-5 to UTC-4 at 07:00Z on 2025-03-09, so one second takes the clock from
// 01:59 to 03:00. Kolkata's 5:30 carries 20:00Z over to 01:30 of the next day.
INSTANTIATE_TEST_SUITE_P(
    Instants, TimeTextInstantTest,
    ::testing::Values(
        InstantCase{"NewYorkSameDay", "2025-03-14T04:37:00Z", "America/New_York", "00:37, 2025-03-14"},
        InstantCase{"KolkataSameInstant", "2025-03-14T04:37:00Z", "Asia/Kolkata", "10:07, 2025-03-14"},
        InstantCase{"KolkataNextDay", "2025-03-14T20:00:00Z", "Asia/Kolkata", "01:30, 2025-03-15"},
        InstantCase{"NewYorkBeforeDaylightSaving", "2025-03-09T06:59:59Z", "America/New_York",
                    "01:59, 2025-03-09"},
        InstantCase{"NewYorkAfterDaylightSaving", "2025-03-09T07:00:00Z", "America/New_York",
                    "03:00, 2025-03-09"},
        InstantCase{"Utc", "1999-12-31T23:59:59.999Z", "UTC", "23:59, 1999-12-31"}),
    [](const ::testing::TestParamInfo<InstantCase>& info) { return std::string(info.param.name); });

TEST(CurrentTimeZoneTest, FollowsTheTzSettingReadAfresh) {
    const char* saved = std::getenv("TZ");
    // Copied at once, since the setenv calls below may invalidate the pointer from getenv.
    std::string previous = saved ? saved : "";
    setenv("TZ", "Asia/Kolkata", 1);
    EXPECT_EQ(currentTimeZone().name(), "Asia/Kolkata");
    // The leading colon, which POSIX allows in TZ, is not part of the zone name.
    setenv("TZ", ":America/New_York", 1);
    EXPECT_EQ(currentTimeZone().name(), "America/New_York");
    // No zone is passed, so the value just set must apply: 04:37Z is 00:37 in New York.
    EXPECT_EQ(
        humanReadableTimeOnly(*utility::parseIso8601("2025-03-14T04:37:00Z"), true, TimeFormat::TWELVE_HOUR),
        "12:37 AM");
    // An unknown name must still yield some named zone rather than an error.
    setenv("TZ", "Not/A_Zone", 1);
    EXPECT_FALSE(currentTimeZone().name().empty());
    // An unset TZ differs from an empty one, so it is removed again rather than set to the empty
    // copy.
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
}

}  // namespace
}  // namespace tallyvane::printing_text
