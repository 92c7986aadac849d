/*
 * Builds a staff request, sends it and reads the robot out of the answer, in that order, with no
 * state kept between the steps. Sending hands the reply back as an optional without judging it;
 * the check comes in acceptingRobot, so a caller that skips that step has to handle an empty reply
 * itself.
 */
#include "core/robotlink/StaffRobotAction.h"

#include "core/resources/Res.h"
#include "core/robotlink/ReplyPayloads.h"
#include "core/robotlink/RequestPayloads.h"
#include "core/robotlink/ZorvClientMessage.h"
#include "core/utility/RandomId.h"

#include <stdexcept>
#include <utility>

namespace tallyvane::robotlink {

models::RunRobotActionRequest staffRunRobotActionRequest(const resources::IStringTable& strings,
                                                         models::RobotTask task,
                                                         std::optional<std::string> pendingTaskId,
                                                         bool canPrint) {
    const std::string wording = strings.getString(resources::Res::string::staff_submitted_task);
    models::Translation summary{wording, wording, wording};
    // summary is copied, not moved, because the initialisers run in order and context reads its
    // English text afterwards; a move could leave that text empty.
    return models::RunRobotActionRequest{.robotTask = std::move(task),
                                         .when = models::RunRobotActionWhen{.delayMinutes = 0},
                                         .summary = summary,
                                         .context = summary.translateToEnglish,
                                         .pendingTaskId = std::move(pendingTaskId),
                                         .canPrint = canPrint};
}

utility::Awaitable<std::optional<ZorvServerMessage>> sendRunRobotAction(IMultiRobotComsClient& client,
                                                                        models::RunRobotActionRequest request,
                                                                        std::optional<std::string> robotId) {
    // This function is not a coroutine, so the envelope and its fresh id are made at the call, not
    // when the result is awaited.
    ZorvClientMessage message{.id = utility::generateRandomId(),
                              .robotId = std::move(robotId),
                              .type = ZorvClientMessageType::RunRobotAction,
                              .runRobotActionRequest = std::move(request)};
    return client.sendMessageToServer(std::move(message), true, Qos::EXACTLY_ONCE);
}

models::Robot acceptingRobot(const std::optional<ZorvServerMessage>& reply,
                             const resources::IStringTable& strings) {
    // The reply is tested before it is dereferenced, so no reply and a reply without this payload
    // end in the same exception.
    if (!reply || !reply->runRobotActionResponse)
        throw std::runtime_error(strings.getString(resources::Res::string::response_is_null));
    return reply->runRobotActionResponse->robot;
}

}  // namespace tallyvane::robotlink
