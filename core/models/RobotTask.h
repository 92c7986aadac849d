#pragma once
// One job in a robot's queue: where it goes (a location or a route), what for, and the arguments some
// intents need. id, createdAt and canStartAt default to fresh values at construction and at JSON reading.
// A value; safe from any thread.

#include "core/models/ActionIntent.h"
#include "core/models/CallCustomerArgs.h"
#include "core/models/DeliverItemArgs.h"
#include "core/models/Location.h"
#include "core/models/PickupDeliverArgs.h"
#include "core/models/RobotTaskStatus.h"
#include "core/models/Route.h"
#include "core/models/RouteExtras.h"
#include "core/resources/IStringTable.h"
#include "core/utility/Instant.h"
#include "core/utility/RandomId.h"

#include <boost/describe/class.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::models {

struct RobotTask {
    std::string id = utility::generateRandomId();
    RobotTaskStatus status = RobotTaskStatus::Queued;
    utility::Instant createdAt = utility::getCurrentInstant();
    std::optional<Location> location;
    std::optional<Route> route;
    ActionIntent actionIntent = ActionIntent::DEFAULT_LOCATION;
    std::optional<CallCustomerArgs> callCustomerArgs;
    std::optional<PickupDeliverArgs> pickupDeliverArgs;
    std::optional<DeliverItemArgs> deliverItemArgs;
    std::optional<RouteExtras> routeExtras;
    // Seconds of the chosen TimeToWait.
    std::optional<std::int64_t> standbyTimeToWait;
    std::optional<std::string> staffMessage;
    bool disableSeatCustomerAudioInPauseView = false;
    utility::Instant canStartAt = utility::getCurrentInstant();
    std::optional<std::string> context;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.robot.RobotTask";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"actionIntent"};

    // A fresh task for sending the same job again: the place, the intent and the argument records are kept,
    // everything else takes its default, and the route starts again from its backup points.
    RobotTask duplicate() const;

    bool operator==(const RobotTask&) const = default;
};
BOOST_DESCRIBE_STRUCT(RobotTask, (),
                      (id, status, createdAt, location, route, actionIntent, callCustomerArgs,
                       pickupDeliverArgs, deliverItemArgs, routeExtras, standbyTimeToWait, staffMessage,
                       disableSeatCustomerAudioInPauseView, canStartAt, context))

// What the task will do, in the current language. now decides whether a delayed start is still ahead.
std::string getDescription(const RobotTask& task, const resources::IStringTable& strings,
                           utility::Instant now);
std::string getDescription(const RobotTask& task, const resources::IStringTable& strings);

}  // namespace tallyvane::models
