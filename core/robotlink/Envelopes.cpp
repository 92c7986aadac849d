/*
 * Converts the link's envelopes to and from JSON, all through the shared utility::jsonConfig, so a
 * change to that configuration affects every one of them.
 */
#include "core/robotlink/RobotSim.h"
#include "core/robotlink/ZorvClientMessage.h"
#include "core/robotlink/ZorvServerMessage.h"
#include "core/utility/Json.h"

namespace tallyvane::robotlink {

std::string ZorvClientMessage::toJson() const {
    return utility::jsonConfig.encode(*this);
}

std::string ZorvServerMessage::toJson() const {
    return utility::jsonConfig.encode(*this);
}

// Nothing is caught here: an exception from decode reaches the caller.
ZorvServerMessage ZorvServerMessage::fromJson(std::string_view text) {
    return utility::jsonConfig.decode<ZorvServerMessage>(text);
}

std::string RobotSimRequest::toJson() const {
    return utility::jsonConfig.encode(*this);
}

}  // namespace tallyvane::robotlink
