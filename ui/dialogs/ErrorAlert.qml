import QtQuick
import Tallyvane

// Reports a failure. Shown while `errorMessage` is a text, an empty one included; a null message hides it.
// Only its buttons close it: close reports `dismiss`, retry (present only with `retryAvailable`) reports
// `dismiss` and then `retry`.
AlertFrame {
    id: root

    property var errorMessage: null
    property bool retryAvailable: false

    signal dismiss
    signal retry

    show: root.errorMessage !== null && root.errorMessage !== undefined
    iconGlyph: "\ue5cd" // close
    iconColor: Theme.Red
    title: Strings.texts["error"] ?? ""
    text: root.show ? String(root.errorMessage) : ""
    dismissText: Strings.texts["close"] ?? ""
    dismissColor: MaterialDefaults.primary
    showConfirmButton: root.retryAvailable
    confirmGlyph: "\ue5d5" // refresh
    confirmText: Strings.texts["retry"] ?? ""
    onDismissClicked: root.dismiss()
    onConfirmClicked: {
        root.dismiss();
        root.retry();
    }
}
