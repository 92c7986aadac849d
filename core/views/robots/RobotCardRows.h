#pragma once
// What a robot card shows, worked out from the robot record alone: the rows with their conditions and
// colours, the status labels from the string table, and the wait-location line with its countdown in whole
// seconds. Pure functions; safe from any thread the string table allows.

#include "core/models/Robot.h"
#include "core/resources/IStringTable.h"
#include "core/utility/Instant.h"
#include "core/views/robots/RobotCard.h"

#include <string>
#include <vector>

namespace tallyvane::views::robots {

struct WaitLocationText {
    std::string text;
    // The time left until the temporary wait location expires is part of the text (one second or more).
    bool expiryShown = false;
};

// The default location's name (or the unknown text) and, while a temporary wait location lies after `now`,
// ". Action intent: " with its intent's name and the time left: whole epoch seconds of the expiry minus
// those of `now`, shown only when that is one or more.
WaitLocationText waitLocationText(const models::Robot& robot, utility::Instant now,
                                  const resources::IStringTable& strings);

// The rows every card shows, top to bottom.
std::vector<RobotCardRow> robotCardRows(const models::Robot& robot, const resources::IStringTable& strings);

// The rows an open card adds below them, from the wait-location line (`waitLocation` as it is) on.
std::vector<RobotCardRow> robotCardMoreRows(const models::Robot& robot, const std::string& waitLocation,
                                            const resources::IStringTable& strings);

RobotCard robotCard(const models::Robot& robot, const std::string& waitLocation,
                    const resources::IStringTable& strings);

// The wait-location line the card carries (empty while nobody follows it).
const std::string& waitLocationOf(const RobotCard& card);

}  // namespace tallyvane::views::robots
