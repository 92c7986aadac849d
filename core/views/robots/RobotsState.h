#pragma once
// The robots overview's state: the robots as last copied from the state store, whether a fetch is in flight,
// and one card per robot in the same order. A value; safe from any thread.

#include "core/models/Robot.h"
#include "core/views/Routes.h"
#include "core/views/robots/RobotCard.h"

#include <boost/describe/class.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::views::robots {

struct RobotsState {
    static constexpr std::string_view kSerialName = "RobotsState";
    std::int32_t numRobots = 0;
    std::vector<models::Robot> robots;
    bool refreshingData = false;
    // Drawn from `robots`, one per robot; a card carries its wait-location line only while an open card on
    // screen follows it.
    std::vector<RobotCard> cards;
    // A card was tapped: the screen opens this route, then reports it taken.
    std::optional<RobotTasksView> navigateTo;
    // One text of the string table as it read when the cards were made. A card is kept for an unchanged
    // robot only while this reads the same, so a change of language still redraws every card.
    std::string cardsLanguageSample;
    // Counts up each time `cards` changes, so a reader can tell that the cards stayed as they were without
    // comparing them (a fetch changes the fetch flag twice around one change of the cards).
    std::uint64_t cardsVersion = 0;
    // For each card, the `cardsVersion` at which it last changed at its place: a reader that kept a card's
    // version knows that card unchanged without comparing it.
    std::vector<std::uint64_t> cardVersions;

    // "RobotsState(numRobots=2, robots=[...], refreshingData=false)": the cards and the navigation request
    // are the screen's drawing data and stay out of it.
    std::string textForm() const;
    bool operator==(const RobotsState&) const = default;
};
BOOST_DESCRIBE_STRUCT(RobotsState, (), (numRobots, robots, refreshingData, cards, navigateTo))

}  // namespace tallyvane::views::robots
