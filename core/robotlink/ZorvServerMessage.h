#pragma once
// The server envelope: every text frame the robot server sends is one of these, a reply carrying its
// request's id or a message of the server's own. Several payloads may be present; readers look only at the
// one that belongs to the type they expect. A value; safe from any thread.

#include "core/robotlink/ReplyPayloads.h"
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

struct ZorvServerMessage {
    std::string id;
    utility::Instant createdAt = utility::getCurrentInstant();
    ZorvServerMessageType type = ZorvServerMessageType::Failed;
    std::optional<std::string> failedResponse;
    std::optional<Acknowledge> acknowledge;
    std::optional<RunRobotActionResponse> runRobotActionResponse;
    std::optional<LocationsResponse> locationsResponse;
    std::optional<RoutesResponse> routesResponse;
    std::optional<RobotsResponse> robotsResponse;
    std::optional<RobotResponse> robotResponse;
    std::optional<PendingTasksResponse> pendingTasksResponse;
    std::optional<ContactHelp> contactHelp;
    std::optional<RobotState> robotState;
    std::optional<RobotSimRequest> robotSimRequest;
    std::optional<Message> message;
    std::optional<Prints> prints;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.zorv.ZorvServerMessage";
    static constexpr std::array<std::string_view, 2> kRequiredFields{"id", "type"};

    // The compact JSON text of the envelope.
    std::string toJson() const;
    // Decodes one frame's text; throws utility::JsonDecodingException when it is no server envelope.
    static ZorvServerMessage fromJson(std::string_view text);

    bool operator==(const ZorvServerMessage&) const = default;
};
BOOST_DESCRIBE_STRUCT(ZorvServerMessage, (),
                      (id, createdAt, type, failedResponse, acknowledge, runRobotActionResponse,
                       locationsResponse, routesResponse, robotsResponse, robotResponse, pendingTasksResponse,
                       contactHelp, robotState, robotSimRequest, message, prints))

}  // namespace tallyvane::robotlink
