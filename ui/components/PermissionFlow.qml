import QtQuick
import Tallyvane

// One permission flow in a screen: it takes the screen's request events (the adapter's `event` signals named
// `stream`) while the screen is started, asks the permission, and calls back or shows the settings dialog.
// It draws nothing else. The camera, notification and local-network flows set `kind` and `stream`.
Item {
    id: root

    // The screen's adapter: its `event(stream, value)` signals and its `started` flag.
    property var requests: null
    property string stream
    // "camera", "notification" or "localNetwork".
    property string kind
    // The flow, made once when the component is complete; null where the app has no permission queries.
    property PermissionFlowAdapter flow: null

    // The dialog closed (each of its answers closes it first).
    signal dismiss
    signal permissionDenied
    signal permissionGranted

    Component.onCompleted: root.flow = PermissionFlows.make(root.kind, root)

    Binding {
        target: root.flow
        property: "active"
        value: root.requests !== null && root.requests.started === true
        when: root.flow !== null
    }

    Connections {
        function onEvent(stream, value) {
            if (stream === root.stream && root.flow !== null)
                root.flow.request(value);
        }

        target: root.requests
        ignoreUnknownSignals: true
    }

    Connections {
        function onDismissed() {
            root.dismiss();
        }
        function onPermissionDenied() {
            root.permissionDenied();
        }
        function onPermissionGranted() {
            root.permissionGranted();
        }

        target: root.flow
    }

    PermissionSettingsDialog {
        show: root.flow !== null && root.flow.settingsDialogShown
        titleKey: root.flow !== null ? root.flow.titleKey : ""
        textKey: root.flow !== null ? root.flow.textKey : ""
        settingsOffered: root.flow === null || root.flow.settingsOffered
        onOpenAppSettings: root.flow.openAppSettings()
        onCancel: root.flow.cancel()
        onDismiss: root.flow.dismiss()
    }
}
