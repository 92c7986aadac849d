import QtQuick
import Tallyvane

// Reports a success; its finish button reports `dismiss` only. A tap outside or the back key reports
// `dismiss` while `dismissible`.
AlertFrame {
    id: root

    property string message: Strings.texts["the_action_was_successful"] ?? ""
    property bool dismissible: true

    signal dismiss

    iconGlyph: "\ue5ca" // check
    iconColor: Theme.SwampGreen
    title: Strings.texts["success"] ?? ""
    text: root.message
    showDismissButton: false
    confirmText: Strings.texts["finish"] ?? ""
    onDismissRequested: {
        if (root.dismissible)
            root.dismiss();
    }
    onConfirmClicked: root.dismiss()
}
