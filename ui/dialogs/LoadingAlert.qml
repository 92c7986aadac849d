import QtQuick
import Tallyvane

// Holds the user while an operation runs: a spinner beside the title, a request to wait and one button
// that reports `hide`. A tap outside or the back key does nothing.
AlertFrame {
    id: root

    property string buttonText: Strings.texts["hide"] ?? ""

    signal hide

    title: Strings.texts["saving"] ?? ""
    text: Strings.texts["please_wait_a_moment"] ?? ""
    showDismissButton: false
    confirmText: root.buttonText
    onConfirmClicked: root.hide()

    leading: Component {
        LoadingIcon {
            objectName: "spinner"
            iconSize: "SMALL"
        }
    }
}
