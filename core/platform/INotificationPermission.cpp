/*
 * Derives two yes-or-no answers from the platform's status query. An absent status equals no
 * enumerator, so both answers are then false.
 */
#include "core/platform/INotificationPermission.h"

namespace tallyvane::platform {

utility::Awaitable<bool> INotificationPermission::isNotificationPermissionGranted() {
    auto query = getNotificationPermissionStatus();
    const auto status = co_await std::move(query);
    co_return status == NotificationAuthorizationStatus::Authorized;
}

utility::Awaitable<bool> INotificationPermission::canRequestNotificationPermission() {
    auto query = getNotificationPermissionStatus();
    const auto status = co_await std::move(query);
    const bool notDetermined = status == NotificationAuthorizationStatus::NotDetermined;
    // Asks the platform again: NotDetermined first and Authorized on this second look gives false,
    // as there is nothing left to request.
    auto second = isNotificationPermissionGranted();
    const bool granted = co_await std::move(second);
    co_return !granted && notDetermined;
}

}  // namespace tallyvane::platform
