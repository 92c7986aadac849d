/*
 * Builds the settings that turn the shared flow into the camera, notification and local-network
 * flows. Each builder only fills in a config: nothing is asked until the flow calls `query` for an
 * event. Both dialog texts are given, so that withoutSettingsPage can swap one for the other.
 */
#include "core/views/permissions/PermissionFlows.h"

#include "core/resources/Res.h"

namespace tallyvane::views::permissions {

namespace Res = resources::Res;

utility::Awaitable<bool> requestLocalNetworkPermission() {
    co_return true;
}

// The query is a coroutine that reads `camera` through its closure, so the config holding it has
// to stay alive until the answer is in; PermissionFlow keeps it in its shared state for that.
PermissionFlowConfig cameraPermissionFlow(const platform::ICameraPermission& camera) {
    return {
        .query = [&camera]() -> utility::Awaitable<bool> { co_return camera.isCameraPermissionGranted(); },
        .grantedLine = "Camera already granted",
        .deniedLine = "Camera denied by user",
        .deniedTitle = &Res::string::camera_permission_denied,
        .deniedText =
            &Res::string::
                this_app_requires_the_camera_permission_to_function_properly_please_grant_the_permission_in_the_app_settings,
        .deniedTextWithoutSettings = &Res::string::camera_access_refused_desc,
    };
}

PermissionFlowConfig notificationPermissionFlow(platform::INotificationPermission& notifications) {
    return {
        .query = [&notifications] { return notifications.isNotificationPermissionGranted(); },
        .grantedLine = "Notification already granted",
        .deniedLine = "Notification denied by user",
        .deniedTitle = &Res::string::notification_permission_denied,
        .deniedText = &Res::string::notification_permission_denied_desc,
        .deniedTextWithoutSettings = &Res::string::notification_service_missing_desc,
    };
}

// `request` is called anew for each event, `false` ones included. If it is empty, calling it
// throws, which the flow logs and treats as a denial.
PermissionFlowConfig localNetworkPermissionFlow(std::function<utility::Awaitable<bool>()> request) {
    return {
        .query = std::move(request),
        .everyEventAsks = true,
        .requestingLine = "Requesting local network permission",
        .grantedLine = "Local network permission has been granted",
        .deniedLine = "Local network permission has been denied",
        .deniedTitle = &Res::string::local_network_permission_denied,
        .deniedText = &Res::string::local_network_permission_denied_desc,
        .deniedTextWithoutSettings = &Res::string::local_network_blocked_desc,
    };
}

}  // namespace tallyvane::views::permissions
