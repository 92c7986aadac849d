/*
 * Checks how battery state is read on Linux from two sources: UPower over D-Bus and the kernel's
 * power-supply files. The UPower tests talk to a mock on a private bus, while the file tests write
 * a small folder tree and point the reader at it. The last test joins both and shows the file
 * reader answering when UPower cannot.
 */
#include "platform/linux/SysfsBatteryReader.h"
#include "platform/linux/UPowerBatteryReader.h"

#include "tests/fixtures/PrivateDbus.h"
#include "tests/fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tallyvane::platform {

// Beside the type, where GoogleTest looks for it.
void PrintTo(const BatteryReading& reading, std::ostream* out) {
    *out << "{" << (reading.percent ? std::to_string(*reading.percent) : "unknown") << ", state "
         << static_cast<int>(reading.state) << "}";
}

}  // namespace tallyvane::platform

namespace tallyvane::platform::linux {
namespace {

// What the mocked display device reports and the reading that must come of it.
struct UPowerCase {
    std::string name;
    std::uint32_t state;
    double percentage;
    bool present;
    BatteryReading expected;
};

void PrintTo(const UPowerCase& c, std::ostream* out) {
    *out << c.name;
}

// UPower on a session bus of the test's own, played by python3-dbusmock's upower template.
class UPowerBatteryReaderTest : public ::testing::TestWithParam<UPowerCase> {
protected:
    // A skip here also skips the test body, so a machine without the bus daemon or the mock
    // reports skipped tests, not failures.
    void SetUp() override {
        if (!bus.running()) GTEST_SKIP() << "dbus-daemon could not be started (Debian package dbus-daemon)";
        std::string whyNot;
        upower = fixtures::DbusMock::start(bus, "upower", "org.freedesktop.UPower", folder / "dbusmock.log",
                                           whyNot);
        if (!upower) GTEST_SKIP() << "no UPower mock: " << whyNot;
    }

    // Type 2 is a battery; energies, times, icon and warning level do not matter here.
    void setDisplayDevice(std::uint32_t state, double percentage, bool present) {
        // The signature has one letter per argument, in order: u for uint32, d for double, x for
        // int64, b for boolean, s for string. Its eleven letters must keep matching the eleven
        // values after it.
        upower->call("/org/freedesktop/UPower", "org.freedesktop.DBus.Mock", "SetupDisplayDevice",
                     "uuddddxxbsu", std::uint32_t{2}, state, percentage, 40.0, 80.0, 0.0, std::int64_t{0},
                     std::int64_t{0}, static_cast<int>(present), "battery", std::uint32_t{1});
    }

    // Order matters: the bus lives in the folder and the mock on the bus, so destruction runs
    // mock, bus, folder.
    fixtures::TempFolder folder;
    fixtures::PrivateSessionBus bus{folder.path()};
    std::unique_ptr<fixtures::DbusMock> upower;
};

TEST_P(UPowerBatteryReaderTest, DisplayDeviceGivesTheReading) {
    setDisplayDevice(GetParam().state, GetParam().percentage, GetParam().present);
    // With no fallback reader, the reading can only come from the mock.
    UPowerBatteryReader reader(nullptr, {.busAddress = bus.address()});
    EXPECT_EQ(reader.read(), GetParam().expected);
}

// States 2, 3 and 6 all become Unplugged, while 5 and the unlisted 42 become Unknown but keep
// their percentage. With no battery present, the reported 0.0 must turn into an empty percentage,
// not an empty battery.
INSTANTIATE_TEST_SUITE_P(
    DisplayDevice, UPowerBatteryReaderTest,
    ::testing::Values(UPowerCase{"Charging53", 1, 53.0, true, {53.0, BatteryState::Charging}},
                      UPowerCase{"Full", 4, 100.0, true, {100.0, BatteryState::Full}},
                      UPowerCase{"Discharging", 2, 57.0, true, {57.0, BatteryState::Unplugged}},
                      UPowerCase{"Empty", 3, 0.0, true, {0.0, BatteryState::Unplugged}},
                      UPowerCase{"PendingDischarge", 6, 80.0, true, {80.0, BatteryState::Unplugged}},
                      UPowerCase{"PendingChargeIsUnknown", 5, 80.0, true, {80.0, BatteryState::Unknown}},
                      UPowerCase{"UnknownStateValue", 42, 85.9, true, {85.9, BatteryState::Unknown}},
                      UPowerCase{
                          "NoBatteryPresent", 0, 0.0, false, {std::nullopt, BatteryState::Unknown, false}}),
    [](const ::testing::TestParamInfo<UPowerCase>& info) { return info.param.name; });

// The text of the battery files and the reading expected from them.
struct SysfsCase {
    std::string name;
    // What BAT0/capacity holds; none: no battery folder at all.
    std::optional<std::string> capacity;
    std::string status;
    BatteryReading expected;
};

void PrintTo(const SysfsCase& c, std::ostream* out) {
    *out << c.name;
}

class SysfsBatteryReaderTest : public ::testing::TestWithParam<SysfsCase> {};

TEST_P(SysfsBatteryReaderTest, KernelFilesGiveTheReading) {
    fixtures::TempFolder supplies;
    // A supply that is not a battery is there in each row, and the reader has to pass over it.
    supplies.write("AC/online", "1\n");
    if (GetParam().capacity) {
        // The line end is part of the file, so the reader has to cope with "57\n".
        supplies.write("BAT0/capacity", *GetParam().capacity + "\n");
        supplies.write("BAT0/status", GetParam().status + "\n");
        // A second battery is not the one shown.
        supplies.write("BAT1/capacity", "5\n");
        supplies.write("BAT1/status", "Discharging\n");
    }
    SysfsBatteryReader reader({.powerSupplyFolder = supplies.path()});
    EXPECT_EQ(reader.read(), GetParam().expected);
}

// "Not charging" counts as Unplugged, and an "Unknown" status still keeps its 80 percent. A
// missing battery is a normal reading with an empty percentage, not an error.
INSTANTIATE_TEST_SUITE_P(
    Files, SysfsBatteryReaderTest,
    ::testing::Values(SysfsCase{"Charging", "57", "Charging", {57.0, BatteryState::Charging}},
                      SysfsCase{"Full", "100", "Full", {100.0, BatteryState::Full}},
                      SysfsCase{"Discharging", "53", "Discharging", {53.0, BatteryState::Unplugged}},
                      SysfsCase{"NotCharging", "80", "Not charging", {80.0, BatteryState::Unplugged}},
                      SysfsCase{"UnknownStatus", "80", "Unknown", {80.0, BatteryState::Unknown}},
                      SysfsCase{"NoBattery", std::nullopt, "", {std::nullopt, BatteryState::Unknown, false}}),
    [](const ::testing::TestParamInfo<SysfsCase>& info) { return info.param.name; });

// A battery that is there but whose capacity is not a number must throw, unlike a missing battery.
TEST(SysfsBatteryReaderFailureTest, UnreadableCapacityIsAFailedRead) {
    fixtures::TempFolder supplies;
    supplies.write("BAT0/capacity", "lots\n");
    supplies.write("BAT0/status", "Charging\n");
    SysfsBatteryReader reader({.powerSupplyFolder = supplies.path()});
    EXPECT_THROW(reader.read(), std::runtime_error);
}

// The bus runs but nobody on it plays UPower, so the 61 percent can only come from the files.
TEST(UPowerFallbackTest, WithoutUPowerTheKernelFilesAnswer) {
    fixtures::TempFolder folder;
    fixtures::PrivateSessionBus bus(folder.path());
    if (!bus.running()) GTEST_SKIP() << "dbus-daemon could not be started (Debian package dbus-daemon)";
    folder.write("supplies/BAT0/capacity", "61\n");
    folder.write("supplies/BAT0/status", "Charging\n");

    UPowerBatteryReader withFallback(std::make_unique<SysfsBatteryReader>(SysfsBatteryReader::Options{
                                         .powerSupplyFolder = folder / "supplies"}),
                                     {.busAddress = bus.address()});
    EXPECT_EQ(withFallback.read(), (BatteryReading{61.0, BatteryState::Charging}));

    // Without a fallback the same failure must reach the caller as an exception.
    UPowerBatteryReader alone(nullptr, {.busAddress = bus.address()});
    EXPECT_THROW(alone.read(), std::runtime_error);
    // Fails one step earlier: no socket exists at this path, so there is not even a bus to ask.
    UPowerBatteryReader noBus(nullptr, {.busAddress = "unix:path=" + (folder / "no-bus").string()});
    EXPECT_THROW(noBus.read(), std::runtime_error);
}

}  // namespace
}  // namespace tallyvane::platform::linux
