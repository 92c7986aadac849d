#pragma once
// A guest request or a robot problem waiting for staff, as the robot server holds it.
// A value; safe from any thread.

#include "core/models/CustomerRequest.h"
#include "core/models/PendingTaskType.h"
#include "core/models/Robot.h"
#include "core/models/RobotTask.h"
#include "core/utility/Instant.h"
#include "core/utility/RandomId.h"

#include <boost/describe/class.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::models {

struct PendingTask {
    std::string id = utility::generateRandomId();
    utility::Instant createdAt = utility::getCurrentInstant();
    Robot robot;
    std::optional<RobotTask> currentTask;
    CustomerRequest customerRequest;
    PendingTaskType type = PendingTaskType::GenericRequest;
    bool acknowledged = false;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.PendingTask";
    static constexpr std::array<std::string_view, 3> kRequiredFields{"robot", "customerRequest", "type"};

    bool operator==(const PendingTask&) const = default;
};
BOOST_DESCRIBE_STRUCT(PendingTask, (),
                      (id, createdAt, robot, currentTask, customerRequest, type, acknowledged))

}  // namespace tallyvane::models
