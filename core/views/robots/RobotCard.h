#pragma once
// One robot card of the overview, ready to draw: the pictogram's state, the text rows a closed card shows and
// those an open card adds below them, each a string key with its one argument and a colour. Whether a card is
// open is the card's own business on screen. Values; safe from any thread.

#include "core/views/robots/ColourRole.h"

#include <boost/describe/class.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::views::robots {

struct RobotCardRow {
    static constexpr std::string_view kSerialName = "RobotCardRow";
    // The string key whose one placeholder takes `argument`; empty for a row that shows `argument` as it is
    // (the robot's name and the wait-location line).
    std::string key;
    std::string argument;
    ColourRole colour = ColourRole::Content;
    // The name row: bold, one line, cut with an ellipsis.
    bool title = false;
    bool operator==(const RobotCardRow&) const = default;
};
BOOST_DESCRIBE_STRUCT(RobotCardRow, (), (key, argument, colour, title))

struct RobotCard {
    static constexpr std::string_view kSerialName = "RobotCard";
    std::string robotId;
    // The filled pictogram in DarkGreen when the robot is connected, else the outlined one in DarkGray.
    bool connected = false;
    // Top to bottom, from the name to the count of tasks.
    std::vector<RobotCardRow> rows;
    // What an open card shows below `rows`: the wait-location line first (empty while no open card follows
    // it), then the peripherals, the printer, the network and the recalibration alert. Made for every card,
    // so a card opens on texts that are ready.
    std::vector<RobotCardRow> moreRows;
    bool operator==(const RobotCard&) const = default;
};
BOOST_DESCRIBE_STRUCT(RobotCard, (), (robotId, connected, rows, moreRows))

}  // namespace tallyvane::views::robots
