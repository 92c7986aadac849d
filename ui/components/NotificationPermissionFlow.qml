import Tallyvane

// The notification permission flow of a screen (`requests: root.vm`): its adapter forwards the view model's
// requestedNotificationPermission events. A request finds notifications allowed, or shows the settings
// dialog.
PermissionFlow {
    kind: "notification"
    stream: "requestedNotificationPermission"
}
