#pragma once
// Which dialog each permission flow shows: none, the one before the system's own request, or the one after a
// denial. The three share their ordinals (NONE 0, the request's 1, the denial's 2).

namespace tallyvane::views::permissions {

enum class CameraPermissionActiveAlert { NONE, PRE_CAMERA, CAMERA_DENIED };
enum class LocalNetworkPermissionActiveAlert { NONE, PRE_LOCAL_NETWORK, LOCAL_NETWORK_DENIED };
enum class NotificationPermissionActiveAlert { NONE, PRE_NOTIFICATION, NOTIFICATION_DENIED };

// The denial's value of each enumeration, for the flow that serves all three.
template <typename Alert>
struct DeniedAlert;
template <>
struct DeniedAlert<CameraPermissionActiveAlert> {
    static constexpr auto value = CameraPermissionActiveAlert::CAMERA_DENIED;
};
template <>
struct DeniedAlert<LocalNetworkPermissionActiveAlert> {
    static constexpr auto value = LocalNetworkPermissionActiveAlert::LOCAL_NETWORK_DENIED;
};
template <>
struct DeniedAlert<NotificationPermissionActiveAlert> {
    static constexpr auto value = NotificationPermissionActiveAlert::NOTIFICATION_DENIED;
};

}  // namespace tallyvane::views::permissions
