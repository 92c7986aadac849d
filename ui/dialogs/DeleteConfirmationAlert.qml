import QtQuick
import Tallyvane

// Asks whether the named item is to be deleted. Confirming reports `dismiss` and then `confirm`.
AlertFrame {
    id: root

    // Null, empty or blank reads "<null>"; anything else is inserted as given, spaces included.
    property var itemName: null

    signal confirm
    signal dismiss

    iconGlyph: "\ue92b" // delete_forever
    iconColor: Theme.Red
    title: Strings.texts["delete"] ?? ""
    text: Strings.format(Strings.texts["are_you_sure_you_want_to_delete"] ?? "", [DialogRules.valueOrNull(root.itemName)])
    confirmText: Strings.texts["delete"] ?? ""
    confirmColor: Theme.Red
    onDismissRequested: root.dismiss()
    onDismissClicked: root.dismiss()
    onConfirmClicked: {
        root.dismiss();
        root.confirm();
    }
}
