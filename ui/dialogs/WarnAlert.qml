import QtQuick
import Tallyvane

// A warning that asks the user to confirm a step. Confirming reports `dismiss` and then runs
// `confirmAction`, by default one debounced step back.
AlertFrame {
    id: root

    property string message
    // The navigation the default action steps back in.
    property var navigation: Navigation
    property var confirmAction: function () {
        root.navigation.back();
    }

    signal dismiss

    iconGlyph: "\ue002" // warning
    iconColor: Theme.Orange
    title: Strings.texts["exit"] ?? ""
    text: root.message
    confirmText: Strings.texts["confirm"] ?? ""
    confirmColor: Theme.Red
    onDismissRequested: root.dismiss()
    onDismissClicked: root.dismiss()
    onConfirmClicked: {
        root.dismiss();
        root.confirmAction.call(root);
    }
}
