#pragma once
// Shows a notification on this device (on a desktop, through its notification service).

#include "core/utility/Awaitable.h"

#include <string>

namespace tallyvane::services {

class ILocalNotifier {
public:
    virtual ~ILocalNotifier() = default;

    // Shows `title` and `message`; throws when the notification could not be handed over.
    virtual utility::Awaitable<void> notify(std::string title, std::string message) = 0;
};

}  // namespace tallyvane::services
