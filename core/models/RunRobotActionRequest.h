#pragma once
// The request to a robot to run one task; the envelope that carries it names the robot. context, unless
// given, is the English text of summary. A value; safe from any thread.

#include "core/models/RobotTask.h"
#include "core/models/RunRobotActionWhen.h"
#include "core/models/Translation.h"
#include "core/utility/Json.h"

#include <boost/describe/class.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::models {

struct RunRobotActionRequest {
    RobotTask robotTask;
    RunRobotActionWhen when;
    Translation summary;
    std::string context = summary.translateToEnglish;
    std::optional<std::string> pendingTaskId;
    bool canPrint = true;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.quickActions.RunRobotActionRequest";
    static constexpr std::array<std::string_view, 3> kRequiredFields{"robotTask", "when", "summary"};

    void completeJsonDefaults(const utility::JsonPresence& present) {
        if (!present.has("context")) context = summary.translateToEnglish;
    }

    bool operator==(const RunRobotActionRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(RunRobotActionRequest, (), (robotTask, when, summary, context, pendingTaskId, canPrint))

}  // namespace tallyvane::models
