/*
 * Produces a connection's JSON text by handing the whole struct to the shared encoder.
 */
#include "core/models/RobotServerConnectionConfig.h"

#include "core/utility/Json.h"

namespace tallyvane::models {

std::string RobotServerConnectionConfig::toJson() const {
    return utility::jsonConfig.encode(*this);
}

}  // namespace tallyvane::models
