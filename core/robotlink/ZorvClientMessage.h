#pragma once
// The request envelope: one JSON object per WebSocket text frame to the robot server, naming what is asked
// in `type` and carrying at most one payload. Built with designated initialisers; createdAt takes the
// instant of construction unless given. A value; safe from any thread.

#include "core/models/RunRobotActionRequest.h"
#include "core/robotlink/RequestPayloads.h"
#include "core/robotlink/RobotSim.h"
#include "core/robotlink/ZorvEnums.h"
#include "core/utility/Instant.h"
#include "core/utility/RandomId.h"

#include <boost/describe/class.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::robotlink {

struct ZorvClientMessage {
    std::string id;
    utility::Instant createdAt = utility::getCurrentInstant();
    std::optional<std::string> robotId;
    ZorvClientMessageType type = ZorvClientMessageType::Failed;
    std::optional<std::string> failedResponse;
    std::optional<FirebaseMobileRequest> firebaseMobileRequest;
    std::optional<models::RunRobotActionRequest> runRobotActionRequest;
    std::optional<DeleteRobotTaskRequest> deleteRobotTaskRequest;
    std::optional<DeletePendingTaskRequest> deletePendingTaskRequest;
    std::optional<AcknowledgePendingTaskRequest> acknowledgePendingTaskRequest;
    std::optional<RobotSimResponse> robotSimResponse;
    std::optional<GetPrintsRequest> getPrintsRequest;
    std::optional<UpdatePrintsLastPrintedRequest> updatePrintsLastPrintedRequest;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.zorv.ZorvClientMessage";
    static constexpr std::array<std::string_view, 2> kRequiredFields{"id", "type"};

    // The compact JSON text of the envelope, as it goes on the wire.
    std::string toJson() const;

    bool operator==(const ZorvClientMessage&) const = default;
};
BOOST_DESCRIBE_STRUCT(ZorvClientMessage, (),
                      (id, createdAt, robotId, type, failedResponse, firebaseMobileRequest,
                       runRobotActionRequest, deleteRobotTaskRequest, deletePendingTaskRequest,
                       acknowledgePendingTaskRequest, robotSimResponse, getPrintsRequest,
                       updatePrintsLastPrintedRequest))

}  // namespace tallyvane::robotlink
