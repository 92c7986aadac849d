#pragma once
// A robot task the staff send now, from the quick actions, the pickup builder or a request's detail: one
// summary for every reader (the staff's own wording), sent exactly once, answered by the robot that took it.

#include "core/models/Robot.h"
#include "core/models/RobotTask.h"
#include "core/models/RunRobotActionRequest.h"
#include "core/resources/IStringTable.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/robotlink/ZorvServerMessage.h"
#include "core/utility/Awaitable.h"

#include <optional>
#include <string>

namespace tallyvane::robotlink {

// Runs at once; its context is the summary's English text.
models::RunRobotActionRequest staffRunRobotActionRequest(const resources::IStringTable& strings,
                                                         models::RobotTask task,
                                                         std::optional<std::string> pendingTaskId,
                                                         bool canPrint);

// Sends the request in a new envelope (to `robotId` when given) and waits for the reply.
utility::Awaitable<std::optional<ZorvServerMessage>> sendRunRobotAction(
    IMultiRobotComsClient& client, models::RunRobotActionRequest request,
    std::optional<std::string> robotId = {});

// The robot that took the task; a reply without one fails with the `response_is_null` text.
models::Robot acceptingRobot(const std::optional<ZorvServerMessage>& reply,
                             const resources::IStringTable& strings);

}  // namespace tallyvane::robotlink
