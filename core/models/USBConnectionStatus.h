#pragma once
// The connection state of one peripheral of a robot. Only the exact name reads.
// Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <string_view>

namespace tallyvane::models {

enum class USBConnectionStatus {
    DISCONNECTED,
    CONNECTING,
    CONNECTED,
};
BOOST_DESCRIBE_ENUM(USBConnectionStatus, DISCONNECTED, CONNECTING, CONNECTED)

constexpr utility::JsonEnumForm<USBConnectionStatus> jsonEnumForm(USBConnectionStatus) {
    return {"com.velmora.userapp.shared.models.robot.USBConnectionStatus"};
}

}  // namespace tallyvane::models
