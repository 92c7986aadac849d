import QtQuick
import Tallyvane

// The settings dialog of a denied permission, shared by the camera, notification and local-network flows:
// the flow's title and text by key, no icon, "open app settings" in pure blue and "cancel" in grey. Where the
// platform has no settings page for the permission (`settingsOffered` false) the text says what to do
// instead, and the one button is "close". It only reports; the flow closes it.
AlertFrame {
    id: root

    property string titleKey
    property string textKey
    property bool settingsOffered: true

    // The confirm button.
    signal openAppSettings
    // The dismiss button.
    signal cancel
    // A tap outside the dialog or the back key.
    signal dismiss

    title: Strings.texts[root.titleKey] ?? ""
    text: Strings.texts[root.textKey] ?? ""
    showConfirmButton: root.settingsOffered
    confirmText: Strings.texts["open_app_settings"] ?? ""
    confirmColor: "#0000FF"
    dismissText: Strings.texts[root.settingsOffered ? "cancel" : "close"] ?? ""
    dismissColor: "#888888"
    onConfirmClicked: root.openAppSettings()
    onDismissClicked: root.cancel()
    onDismissRequested: root.dismiss()
}
