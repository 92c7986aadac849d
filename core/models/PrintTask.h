#pragma once
// One receipt to print for a guest request, from the robot server or made from a cloud print.
// Its JSON text is what the print history stores. A value; safe from any thread.

#include "core/models/CustomerRequest.h"
#include "core/utility/Instant.h"
#include "core/utility/RandomId.h"

#include <boost/describe/class.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::models {

struct PrintTask {
    std::int64_t id = utility::generateRandomNumber();
    utility::Instant createdAt = utility::getCurrentInstant();
    std::int32_t requestNumber = 0;
    CustomerRequest customerRequest;
    std::optional<utility::Instant> lastPrintedAt;
    std::optional<std::string> robotServiceName;
    std::optional<std::string> remotePrintId;
    std::optional<std::string> organizationId;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.PrintTask";
    static constexpr std::array<std::string_view, 2> kRequiredFields{"requestNumber", "customerRequest"};

    bool operator==(const PrintTask&) const = default;
};
BOOST_DESCRIBE_STRUCT(PrintTask, (),
                      (id, createdAt, requestNumber, customerRequest, lastPrintedAt, robotServiceName,
                       remotePrintId, organizationId))

// The task as log lines name it: its id and request number. The guest's request (their name, their number,
// what they asked for) never goes into a log line, and log lines reach the crash reports.
inline std::string logText(const PrintTask& task) {
    return "PrintTask(id=" + std::to_string(task.id) +
           ", requestNumber=" + std::to_string(task.requestNumber) + ")";
}

}  // namespace tallyvane::models
