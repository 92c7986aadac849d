#pragma once
// The paper and cover state of a robot's receipt printer. Only the exact name reads.
// Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <string_view>

namespace tallyvane::models {

enum class PrinterStatus {
    UNKNOWN,
    NORMAL,
    COVER_OPEN,
    PAPER_EMPTY,
    SEND_FAIL,
};
BOOST_DESCRIBE_ENUM(PrinterStatus, UNKNOWN, NORMAL, COVER_OPEN, PAPER_EMPTY, SEND_FAIL)

constexpr utility::JsonEnumForm<PrinterStatus> jsonEnumForm(PrinterStatus) {
    return {"com.velmora.userapp.shared.models.robot.PrinterStatus"};
}

}  // namespace tallyvane::models
