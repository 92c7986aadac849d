/*
 * Copies robot tasks and words them for display. The wording has two stages: baseText chooses a
 * sentence from the intent, or else from the location or route, and getDescription then appends
 * any waiting times. Phrases come from the string table passed in, and the current time is a
 * parameter of the main overload, so the same inputs give the same text.
 */
#include "core/models/RobotTask.h"

#include "core/utility/Utility.h"

#include "core/models/StringKeys.h"

#include <chrono>

namespace tallyvane::models {

// Members not named in the initializer, among them id, canStartAt and standbyTimeToWait, take
// their defaults instead of the source's values. A new member that should survive duplication has
// to be added here.
RobotTask RobotTask::duplicate() const {
    RobotTask copy{
        .location = location,
        .route = route,
        .actionIntent = actionIntent,
        .callCustomerArgs = callCustomerArgs,
        .pickupDeliverArgs = pickupDeliverArgs,
        .deliverItemArgs = deliverItemArgs,
        .routeExtras = routeExtras,
    };
    // The route is rebuilt from its name and backupPointList alone, with that list passed for both
    // remaining values. Reading the source's route is valid here because copy.route was copied
    // from it.
    if (copy.route) copy.route = Route{copy.route->routeName, route->backupPointList, route->backupPointList};
    return copy;
}

namespace {

// Floor rounds toward the past even for instants before the epoch, where a plain cast would round
// toward zero.
std::int64_t epochSeconds(utility::Instant instant) {
    return std::chrono::floor<std::chrono::seconds>(instant).time_since_epoch().count();
}

std::string baseText(const RobotTask& task, const resources::IStringTable& strings) {
    // Intents with their own case ignore the generic location and route wording further down; the
    // others leave the switch and reach it.
    switch (task.actionIntent) {
        case ActionIntent::DEFAULT_LOCATION:
            return strings.getString(keys::go_to_default_location);
        case ActionIntent::GREET_CUSTOMER:
            return strings.getString(keys::go_to_entrance_and_standby);
        case ActionIntent::PICKUP_DELIVER: {
            std::string place = task.location ? task.location->name : strings.getString(keys::unknown);
            // The number of deliveries serves as the tray count, as there is one delivery per
            // tray. Absent arguments read as unknown, while an empty list reads as 0.
            std::string count = task.pickupDeliverArgs
                                    ? std::to_string(task.pickupDeliverArgs->deliveries.size())
                                    : strings.getString(keys::unknown);
            return strings.getString(keys::pickup_from) + " " + place + " " +
                   strings.getString(keys::and_deliver_to) + " " + count + " " +
                   strings.getString(keys::trays);
        }
        case ActionIntent::ROUTE: {
            std::string text = strings.getString(keys::follow_route) + " " +
                               (task.route ? task.route->routeName : strings.getString(keys::unknown));
            if (task.routeExtras) {
                std::int32_t times = task.routeExtras->repeatTimes;
                // -1 stands for endless repetition. Zero and other negative values add no repeat
                // text.
                if (times == -1)
                    text += ". " + strings.getString(keys::repeat_infinite_times);
                else if (times >= 1)
                    text += ". " + strings.getString(keys::repeat_more_time_s, {std::to_string(times)});
            }
            return text;
        }
        default:
            break;
    }
    // The location is tried before the route, so a task holding both is described by its location.
    if (task.location) {
        // The intent is written as its enum constant name, which stays the same in every language.
        std::string text = strings.getString(keys::go_to_location_name) + " " + task.location->name + " " +
                           strings.getString(keys::for_action_intent) + " " +
                           std::string(utility::enumName(task.actionIntent));
        if (task.actionIntent == ActionIntent::CALL_CUSTOMER && task.callCustomerArgs) {
            const CallCustomerArgs& args = *task.callCustomerArgs;
            text += ". " + strings.getString(keys::customer) + ": ";
            // A guest without a name is left out rather than written as a placeholder word.
            if (args.customerInfo.name) text += *args.customerInfo.name + " ";
            text += strings.getString(keys::party_of) + " " + std::to_string(args.customerInfo.count) + ". " +
                    strings.getString(keys::seat_at) + " " + args.seatLocation.name + ".";
        }
        return text;
    }
    if (task.route) return strings.getString(keys::follow_route_variant_2) + " " + task.route->routeName;
    // A task with neither location nor route yields an empty base text.
    return {};
}

}  // namespace

std::string getDescription(const RobotTask& task, const resources::IStringTable& strings,
                           utility::Instant now) {
    std::string text = baseText(task, strings);
    // An absent, zero or negative standby time adds nothing.
    if (task.standbyTimeToWait && *task.standbyTimeToWait > 0)
        text += ". " +
                strings.getString(keys::can_start_in,
                                  {utility::secondsToHoursMinutesSeconds(*task.standbyTimeToWait)}) +
                ".";
    // Both instants are floored before subtracting, so the delay counts second boundaries: 10.9
    // against 10.1 gives 0 and no text, while 11.0 against 10.9 gives 1. A start time already
    // passed gives zero or less and is left out too.
    std::int64_t delay = epochSeconds(task.canStartAt) - epochSeconds(now);
    if (delay > 0)
        text += ". " + strings.getString(keys::can_start_in, {utility::secondsToHoursMinutesSeconds(delay)}) +
                ".";
    return text;
}

// Reads the clock once and passes it on.
std::string getDescription(const RobotTask& task, const resources::IStringTable& strings) {
    return getDescription(task, strings, utility::getCurrentInstant());
}

}  // namespace tallyvane::models
