import Tallyvane

// The camera permission flow of a screen (`requests: root.vm`): its adapter forwards the view model's
// requestedCameraPermission events. A request finds the camera usable, or shows the settings dialog.
PermissionFlow {
    kind: "camera"
    stream: "requestedCameraPermission"
}
