import QtQuick
import Tallyvane

// Asks the user to confirm a dangerous step. Confirming reports `confirm` first and then `dismiss`.
AlertFrame {
    id: root

    property string message

    signal dismiss
    signal confirm

    iconGlyph: "\ue002" // warning
    iconColor: Theme.Red
    text: root.message
    confirmText: Strings.texts["confirm"] ?? ""
    confirmColor: Theme.Red
    onDismissRequested: root.dismiss()
    onDismissClicked: root.dismiss()
    onConfirmClicked: {
        root.confirm();
        root.dismiss();
    }
}
