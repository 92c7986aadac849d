#pragma once
// What the home menu shows: the label of the current connection, one entry per saved connection (the current
// one marked), whether the selector can open, whether the printer-settings entry is offered, and the question
// that asks before another saved connection becomes the current one. An immutable value.

#include <boost/describe/class.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::views::home_menu {

struct HomeMenuConnection {
    static constexpr std::string_view kSerialName = "HomeMenuConnection";
    std::string label;
    // The connection in use.
    bool current = false;
    bool operator==(const HomeMenuConnection&) const = default;
};
BOOST_DESCRIBE_STRUCT(HomeMenuConnection, (), (label, current))

struct HomeMenuState {
    static constexpr std::string_view kSerialName = "HomeMenuState";
    std::string currentLabel;
    std::vector<HomeMenuConnection> connections;
    bool selectorEnabled = false;
    bool showPrinterSettings = false;
    // Asks whether to switch to the saved connection labelled `switchLabel`.
    bool showSwitchAlert = false;
    std::string switchLabel;
    bool operator==(const HomeMenuState&) const = default;
};
BOOST_DESCRIBE_STRUCT(HomeMenuState, (),
                      (currentLabel, connections, selectorEnabled, showPrinterSettings, showSwitchAlert,
                       switchLabel))

}  // namespace tallyvane::views::home_menu
