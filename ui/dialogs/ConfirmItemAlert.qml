import QtQuick
import Tallyvane

// Asks the user to confirm one named action. Confirming reports `dismiss` and then `confirm`.
AlertFrame {
    id: root

    property string actionName

    signal confirm
    signal dismiss

    iconGlyph: "\ue5ca" // check
    iconColor: Theme.DarkBlue
    title: Strings.texts["confirmation"] ?? ""
    // The same words in every locale.
    text: "Confirm action: " + root.actionName
    confirmText: Strings.texts["confirm"] ?? ""
    onDismissRequested: root.dismiss()
    onDismissClicked: root.dismiss()
    onConfirmClicked: {
        root.dismiss();
        root.confirm();
    }
}
