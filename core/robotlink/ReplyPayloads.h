/*
 * Pairs each record's data members with compile-time text: a serial name and, where members are
 * mandatory, a list of their names. The describe macro after each struct publishes the members to
 * Boost.Describe, so generic code can walk them by name without a converter written for each
 * record. A member's name can therefore stand in three places, the declaration, kRequiredFields
 * and the macro, and a rename has to reach them all. The compiler rejects a stale name in the
 * macro, but not one in the string list.
 */
#pragma once
// The payloads a server message can carry: replies to requests and the messages the robot server sends on
// its own. Values; safe from any thread.

#include "core/models/Location.h"
#include "core/models/PendingTask.h"
#include "core/models/PrintTask.h"
#include "core/models/Robot.h"
#include "core/models/RobotTask.h"
#include "core/models/Route.h"
#include "core/models/TwAuth.h"

#include <boost/describe/class.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::robotlink {

struct Acknowledge {
    // Starts out true, so a default-built record is a positive acknowledgement; no kRequiredFields
    // is declared, so the field is not marked as mandatory.
    bool acknowledged = true;

    // This text does not follow the C++ name: renaming or moving the struct leaves it unchanged.
    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.zorv.Acknowledge";

    // Compares the data members alone, since statics take no part, and is usable only while each
    // member type has an equality of its own.
    bool operator==(const Acknowledge&) const = default;
};
// A member added to the struct but not to this list still compiles and still counts in operator==,
// yet stays invisible to code that walks the description. The empty parentheses mean no base
// classes.
BOOST_DESCRIBE_STRUCT(Acknowledge, (), (acknowledged))

struct RunRobotActionResponse {
    models::Robot robot;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.zorv.RunRobotActionResponse";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"robot"};

    bool operator==(const RunRobotActionResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(RunRobotActionResponse, (), (robot))

struct LocationsResponse {
    std::vector<models::Location> locations;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.zorv.LocationsResponse";
    // The vector is empty by default, so a missing list and an empty one look alike once stored;
    // this entry is what marks the field itself as expected.
    static constexpr std::array<std::string_view, 1> kRequiredFields{"locations"};

    bool operator==(const LocationsResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(LocationsResponse, (), (locations))

struct RoutesResponse {
    std::vector<models::Route> routes;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.zorv.RoutesResponse";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"routes"};

    bool operator==(const RoutesResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(RoutesResponse, (), (routes))

struct RobotsResponse {
    std::vector<models::Robot> robots;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.zorv.RobotsResponse";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"robots"};

    bool operator==(const RobotsResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(RobotsResponse, (), (robots))

struct RobotResponse {
    models::Robot robot;
    std::vector<models::RobotTask> robotTasks;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.zorv.RobotResponse";
    // The 2 is counted by hand: a third name would not compile, while a size of 3 with two names
    // would leave an empty string as the last entry.
    static constexpr std::array<std::string_view, 2> kRequiredFields{"robot", "robotTasks"};

    bool operator==(const RobotResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(RobotResponse, (), (robot, robotTasks))

struct PendingTasksResponse {
    std::vector<models::PendingTask> pendingTasks;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.zorv.PendingTasksResponse";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"pendingTasks"};

    bool operator==(const PendingTasksResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(PendingTasksResponse, (), (pendingTasks))

struct ContactHelp {
    // Held by value rather than as an optional, so a default-built record already carries a
    // default PendingTask.
    models::PendingTask pendingTask;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.zorv.ContactHelp";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"pendingTask"};

    bool operator==(const ContactHelp&) const = default;
};
BOOST_DESCRIBE_STRUCT(ContactHelp, (), (pendingTask))

struct RobotState {
    models::RobotTask currentTask;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.zorv.RobotState";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"currentTask"};

    bool operator==(const RobotState&) const = default;
};
BOOST_DESCRIBE_STRUCT(RobotState, (), (currentTask))

struct Message {
    std::string title;
    std::string message;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.zorv.Message";
    static constexpr std::array<std::string_view, 2> kRequiredFields{"title", "message"};

    bool operator==(const Message&) const = default;
};
BOOST_DESCRIBE_STRUCT(Message, (), (title, message))

// The call-recording credentials ride here; TwAuth keeps its secret out of every text form.
struct Prints {
    // Empty by default and left out of kRequiredFields, so a reader has to test it before use.
    std::optional<models::TwAuth> auth;
    std::vector<models::PrintTask> prints;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.zorv.Prints";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"prints"};

    bool operator==(const Prints&) const = default;
};
// auth is described although it is not required: this list decides what reflection sees,
// kRequiredFields which of those members are mandatory.
BOOST_DESCRIBE_STRUCT(Prints, (), (auth, prints))

}  // namespace tallyvane::robotlink
