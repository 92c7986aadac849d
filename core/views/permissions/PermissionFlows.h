#pragma once
// The three permission flows of the app, each the shared flow with its own query, log lines and dialog
// texts. On this platform the local network needs no permission, and neither the camera nor notifications
// can be asked for by the app (their status is never "not determined"), so no flow ever shows the system's
// own request: a request is either granted at once or shows the settings dialog.

#include "core/platform/ICameraPermission.h"
#include "core/platform/INotificationPermission.h"
#include "core/views/permissions/PermissionFlow.h"

#include <functional>

namespace tallyvane::views::permissions {

using CameraPermission = PermissionFlow<CameraPermissionActiveAlert>;
using NotificationPermission = PermissionFlow<NotificationPermissionActiveAlert>;
using LocalNetworkPermission = PermissionFlow<LocalNetworkPermissionActiveAlert>;

// One request for the local-network permission, answered by its own call: here always granted, at once.
utility::Awaitable<bool> requestLocalNetworkPermission();

// `camera` and `notifications` outlive the flows built with them.
PermissionFlowConfig cameraPermissionFlow(const platform::ICameraPermission& camera);
PermissionFlowConfig notificationPermissionFlow(platform::INotificationPermission& notifications);
PermissionFlowConfig localNetworkPermissionFlow(
    std::function<utility::Awaitable<bool>()> request = &requestLocalNetworkPermission);

}  // namespace tallyvane::views::permissions
