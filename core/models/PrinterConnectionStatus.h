#pragma once
// The connection state of a receipt printer. Only the exact name reads.
// Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <string_view>

namespace tallyvane::models {

enum class PrinterConnectionStatus {
    DISCONNECTED,
    CONNECTING,
    CONNECTED,
    CONNECT_FAIL,
    CONNECT_INTERRUPTED,
};
BOOST_DESCRIBE_ENUM(PrinterConnectionStatus, DISCONNECTED, CONNECTING, CONNECTED, CONNECT_FAIL,
                    CONNECT_INTERRUPTED)

constexpr utility::JsonEnumForm<PrinterConnectionStatus> jsonEnumForm(PrinterConnectionStatus) {
    return {"com.velmora.userapp.shared.models.robot.PrinterConnectionStatus"};
}

}  // namespace tallyvane::models
