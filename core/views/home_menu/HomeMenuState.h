#pragma once
// What the home menu shows: the label of the current connection, one label per saved connection, whether the
// selector can open, and whether the printer-settings entry is offered. An immutable value.

#include <boost/describe/class.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::views::home_menu {

struct HomeMenuConnection {
    static constexpr std::string_view kSerialName = "HomeMenuConnection";
    std::string label;
    bool operator==(const HomeMenuConnection&) const = default;
};
BOOST_DESCRIBE_STRUCT(HomeMenuConnection, (), (label))

struct HomeMenuState {
    static constexpr std::string_view kSerialName = "HomeMenuState";
    std::string currentLabel;
    std::vector<HomeMenuConnection> connections;
    bool selectorEnabled = false;
    bool showPrinterSettings = false;
    bool operator==(const HomeMenuState&) const = default;
};
BOOST_DESCRIBE_STRUCT(HomeMenuState, (), (currentLabel, connections, selectorEnabled, showPrinterSettings))

}  // namespace tallyvane::views::home_menu
