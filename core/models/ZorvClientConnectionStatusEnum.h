#pragma once
// The state of the app's link to its robot server. Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

namespace tallyvane::models {

enum class ZorvClientConnectionStatusEnum { DISCONNECTED, CONNECTING, CONNECTED };
BOOST_DESCRIBE_ENUM(ZorvClientConnectionStatusEnum, DISCONNECTED, CONNECTING, CONNECTED)

constexpr utility::JsonEnumForm<ZorvClientConnectionStatusEnum> jsonEnumForm(ZorvClientConnectionStatusEnum) {
    return {"com.velmora.userapp.shared.models.zorv.ZorvClientConnectionStatusEnum"};
}

}  // namespace tallyvane::models
