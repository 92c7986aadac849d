#pragma once
// The constants of the robot-server protocol: what a request asks for, what a server message carries, the
// state of the app's link and the kinds of client a robot server knows. Each travels as its exact name.
// Immutable constants; safe from any thread.

#include "core/models/ZorvClientConnectionStatusEnum.h"
#include "core/utility/JsonEnum.h"

namespace tallyvane::robotlink {

// The link state is a model of its own (the state store holds it); the client reports it under this name too.
using models::ZorvClientConnectionStatusEnum;

enum class ZorvClientMessageType {
    Failed,
    FirebaseMobile,
    GetLocations,
    GetRoutes,
    RunRobotAction,
    GetRobots,
    GetRobot,
    DeleteRobotTask,
    GetPendingTasks,
    DeletePendingTask,
    RobotSimResponse,
    StartNextTask,
    ResetTempDefaultLocation,
    AcknowledgePendingTask,
    GetPrints,
    UpdatePrintsLastPrinted,
};
BOOST_DESCRIBE_ENUM(ZorvClientMessageType, Failed, FirebaseMobile, GetLocations, GetRoutes, RunRobotAction,
                    GetRobots, GetRobot, DeleteRobotTask, GetPendingTasks, DeletePendingTask,
                    RobotSimResponse, StartNextTask, ResetTempDefaultLocation, AcknowledgePendingTask,
                    GetPrints, UpdatePrintsLastPrinted)
constexpr utility::JsonEnumForm<ZorvClientMessageType> jsonEnumForm(ZorvClientMessageType) {
    return {"com.velmora.userapp.shared.models.zorv.ZorvClientMessageType"};
}

enum class ZorvServerMessageType {
    Failed,
    Acknowledge,
    RunRobotActionResponse,
    Locations,
    Routes,
    Robots,
    Robot,
    PendingTasks,
    ContactHelp,
    RobotState,
    RobotSimRequest,
    Message,
    Prints,
};
BOOST_DESCRIBE_ENUM(ZorvServerMessageType, Failed, Acknowledge, RunRobotActionResponse, Locations, Routes,
                    Robots, Robot, PendingTasks, ContactHelp, RobotState, RobotSimRequest, Message, Prints)
constexpr utility::JsonEnumForm<ZorvServerMessageType> jsonEnumForm(ZorvServerMessageType) {
    return {"com.velmora.userapp.shared.models.zorv.ZorvServerMessageType"};
}

enum class ZorvClientType {
    Unknown,
    Robot,
    User,
    Sim,
};
BOOST_DESCRIBE_ENUM(ZorvClientType, Unknown, Robot, User, Sim)
constexpr utility::JsonEnumForm<ZorvClientType> jsonEnumForm(ZorvClientType) {
    return {"com.velmora.userapp.shared.models.zorv.ZorvClientType"};
}

}  // namespace tallyvane::robotlink
