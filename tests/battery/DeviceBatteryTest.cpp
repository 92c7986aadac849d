/*
 * Checks how the battery level is polled while its indicator is shown, and how a level becomes the
 * pill's text and fill. Showing the battery publishes start values at once, then reads are posted
 * to the executor and repeated every 5 seconds of the manual clock until it is hidden. The tests
 * call setShown(), run the queued work with settle() or advance(), and compare the list of
 * published values. The pill tests need no clock or reader, since the look follows from level and
 * charging state alone.
 */
#include "core/views/battery/DeviceBattery.h"

#include "core/utility/ManualClock.h"
#include "core/views/battery/PillBatteryIndicator.h"
#include "tests/fixtures/FakeBatteryReader.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace tallyvane::views::battery {
namespace {

using namespace std::chrono_literals;
using platform::BatteryReading;
using platform::BatteryState;

// hasBattery defaults to true, so {53.0, true} in an expectation means 53 percent, charging, with
// a battery present.
struct Published {
    double level;
    bool charging;
    bool hasBattery = true;
    bool operator==(const Published&) const = default;
};

// GoogleTest finds this through the argument's namespace and uses it in failure messages instead
// of printing raw bytes.
void PrintTo(const Published& published, std::ostream* out) {
    *out << "{" << published.level << ", " << (published.charging ? "charging" : "not charging")
         << (published.hasBattery ? "" : ", no battery") << "}";
}

// The reads run on the same test-driven context as the main executor.
class DeviceBatteryTest : public ::testing::Test {
protected:
    DeviceBatteryTest() { reader.set({.percent = 53.0, .state = BatteryState::Charging}); }

    void settle() {
        // poll() leaves the context stopped once it runs out of work, and a stopped context runs
        // nothing more. Without restart() each settle() after that would do nothing.
        io.restart();
        io.poll();
    }
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        settle();
    }

    boost::asio::io_context io;
    utility::ManualClock clock;
    fixtures::FakeBatteryReader reader;
    std::vector<Published> published;
    // Declared last because it takes the context, the clock and the reader by reference and its
    // callback writes to published. It is therefore also destroyed first.
    DeviceBattery battery{reader, io.get_executor(), io.get_executor(), clock,
                          [this](double level, bool charging, bool hasBattery) {
                              published.push_back({level, charging, hasBattery});
                          }};
};

TEST_F(DeviceBatteryTest, ReadsNothingWhileNotShown) {
    settle();
    advance(60s);
    EXPECT_EQ(reader.reads(), 0);
    EXPECT_TRUE(published.empty());
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(DeviceBatteryTest, StartsFromZeroReadsAtOnceThenEveryPeriod) {
    battery.setShown(true);
    // Checked before settle(): the start values are published inside setShown() itself, while the
    // first read still waits in the queue.
    EXPECT_EQ(published, (std::vector<Published>{{0.0, false}})) << "the start values before the first read";
    settle();
    EXPECT_EQ(reader.reads(), 1);
    EXPECT_EQ(published.back(), (Published{53.0, true}));

    reader.set({.percent = 52.0, .state = BatteryState::Unplugged});
    // One millisecond short of the period, so the read count stays at 1; the next millisecond
    // completes 5000 and brings the second read.
    advance(4999ms);
    EXPECT_EQ(reader.reads(), 1);
    advance(1ms);
    EXPECT_EQ(reader.reads(), 2);
    EXPECT_EQ(published.back(), (Published{52.0, false}));
    advance(5000ms);
    EXPECT_EQ(reader.reads(), 3);
}

TEST_F(DeviceBatteryTest, HidingStopsAndShowingAgainStartsOver) {
    battery.setShown(true);
    settle();
    battery.setShown(false);
    settle();
    // Four periods pass while hidden, and the read count stays where it was.
    advance(20s);
    EXPECT_EQ(reader.reads(), 1);

    published.clear();
    battery.setShown(true);
    settle();
    EXPECT_EQ(published, (std::vector<Published>{{0.0, false}, {53.0, true}}));
    EXPECT_EQ(reader.reads(), 2);
}

TEST_F(DeviceBatteryTest, AFailedReadKeepsTheLastReadingAndPollingGoesOn) {
    battery.setShown(true);
    settle();
    reader.fail("UPower went away");
    advance(5s);
    // The failed read is counted by the reader but publishes nothing. The list keeps its two
    // entries, the start values and the 53 percent.
    EXPECT_EQ(reader.reads(), 2);
    EXPECT_EQ(published.back(), (Published{53.0, true})) << "nothing new published";
    EXPECT_EQ(published.size(), 2u);

    reader.set({.percent = 54.0, .state = BatteryState::Charging});
    advance(5s);
    EXPECT_EQ(published.back(), (Published{54.0, true}));
}

TEST_F(DeviceBatteryTest, UnknownLevelAndStatesThatAreNotCharging) {
    battery.setShown(true);
    settle();
    reader.set({.percent = std::nullopt, .state = BatteryState::Unknown});
    advance(5s);
    EXPECT_EQ(published.back(), (Published{kUnknownBatteryLevel, false}));
    reader.set({.percent = 100.0, .state = BatteryState::Full});
    advance(5s);
    EXPECT_EQ(published.back(), (Published{100.0, false})) << "full on external power is not charging";
}

// A machine without a battery says so, and starting over keeps that: no empty pill flashes up on a second
// showing before the first read.
TEST_F(DeviceBatteryTest, AMachineWithoutABatterySaysSoAndKeepsSayingSo) {
    reader.set({.present = false});
    battery.setShown(true);
    settle();
    EXPECT_EQ(published.back(), (Published{kUnknownBatteryLevel, false, false}));
    battery.setShown(false);
    published.clear();
    battery.setShown(true);
    // Compared without settle(), so this is what a second showing publishes before any read: the
    // level starts over at 0, but the absence of a battery is remembered.
    EXPECT_EQ(published, (std::vector<Published>{{0.0, false, false}}));

    // A battery plugged in later (a laptop docked, UPower back) shows again.
    reader.set({.percent = 40.0, .state = BatteryState::Unplugged});
    // No time has to pass: the first read of this showing is still queued and picks up the values
    // set just above.
    settle();
    EXPECT_EQ(published.back(), (Published{40.0, false, true}));
}

TEST(DeviceBatteryLifetimeTest, GoingAwayWhileAReadIsDuePublishesNothing) {
    boost::asio::io_context io;
    utility::ManualClock clock;
    fixtures::FakeBatteryReader reader;
    int published = 0;
    {
        DeviceBattery battery(reader, io.get_executor(), io.get_executor(), clock,
                              [&published](double, bool, bool) { ++published; });
        // Publishes the start values and queues a read, then the object goes out of scope with
        // that read pending. The poll() below runs what is left, which must not call back.
        battery.setShown(true);
    }
    io.poll();
    EXPECT_EQ(published, 1) << "only the start values";
}

struct PillCase {
    std::string name;
    double level;
    bool charging;
    PillBatteryLook look;
};

void PrintTo(const PillCase& c, std::ostream* out) {
    *out << c.name;
}

class PillBatteryIndicatorTest : public ::testing::TestWithParam<PillCase> {};

TEST_P(PillBatteryIndicatorTest, TextFillAndBolt) {
    const PillBatteryLook look = pillBatteryLook(GetParam().level, GetParam().charging);
    // The fill is a quotient such as 53 / 100, so it is compared with floating-point tolerance;
    // the text is compared exactly.
    EXPECT_DOUBLE_EQ(look.fill, GetParam().look.fill);
    EXPECT_EQ(look.text, GetParam().look.text);
    EXPECT_EQ(look.showsBolt, GetParam().look.showsBolt);
}

// The digits are cut toward zero, so 85.9 gives "85" and -5.5 gives "-5", while the fill keeps the
// fraction but stays between 0 and 1: 150 fills the pill and still reads "150". The 57 case guards
// against taking the digits from the fill, because 0.57 * 100 is slightly below 57 in double
// arithmetic and would be cut to 56.
INSTANTIATE_TEST_SUITE_P(
    Levels, PillBatteryIndicatorTest,
    ::testing::Values(
        PillCase{"UnknownIsAnEmptyPillWithoutDigits", kUnknownBatteryLevel, false, {0.0, "", false}},
        PillCase{"Zero", 0.0, false, {0.0, "0", false}},
        PillCase{"FiftyThreeFromUPower", 53.0, true, {0.53, "53", true}},
        PillCase{"FractionIsTruncatedNotRounded", 85.9, false, {0.859, "85", false}},
        PillCase{"FiftySevenStaysFiftySeven", 57.0, false, {0.57, "57", false}},
        PillCase{"Hundred", 100.0, false, {1.0, "100", false}},
        PillCase{"AboveHundredFillsThePill", 150.0, true, {1.0, "150", true}},
        PillCase{"BelowZeroIsEmptyWithItsDigits", -5.5, false, {0.0, "-5", false}}),
    [](const ::testing::TestParamInfo<PillCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::views::battery
