import QtQuick
import Tallyvane

// Shown while `errorMsg` is set (the text itself is not drawn): offers the downloads page instead of the
// failed update. A tap outside or the back key dismisses; download dismisses first, then reports `download`.
AlertFrame {
    id: root

    property var errorMsg: null

    signal dismiss
    signal download

    show: root.errorMsg !== null && root.errorMsg !== undefined
    iconGlyph: Icons.download
    iconColor: Theme.DarkBlue
    title: Strings.texts["update_manually"] ?? ""
    text: Strings.texts["try_updating_manually"] ?? ""
    dismissText: Strings.texts["close"] ?? ""
    confirmText: Strings.texts["download"] ?? ""
    confirmGlyph: Icons.download
    confirmColor: Theme.DarkBlue
    onDismissRequested: root.dismiss()
    onDismissClicked: root.dismiss()
    onConfirmClicked: {
        root.dismiss();
        root.download();
    }
}
