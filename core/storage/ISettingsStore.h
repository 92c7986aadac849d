#pragma once
// The stored user settings and the daily print request numbers, as the app's settings service hands them out
// under its locks. The cloud clients see that service only through this, so it may use them in turn.
// Operations may be awaited from any executor.

#include "core/models/UserSettings.h"
#include "core/utility/Awaitable.h"

#include <cstdint>

namespace tallyvane::storage {

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;

    virtual utility::Awaitable<models::UserSettings> getUserSettings() = 0;
    // Throws when the counter cannot be read or stored; a number is never handed out twice.
    virtual utility::Awaitable<std::int32_t> getNextPrintTaskRequestNumber() = 0;
};

}  // namespace tallyvane::storage
