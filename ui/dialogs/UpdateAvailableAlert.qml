import QtQuick
import Tallyvane

// Tells that a newer version is published. Only its buttons close it: a tap outside or the back key does
// nothing. The update button, offered where there is a downloads page (`offersDownloads`), dismisses first,
// then reports `update`.
AlertFrame {
    id: root

    property bool offersDownloads: false

    signal dismiss
    signal update

    iconGlyph: Icons.update
    iconColor: Theme.Red
    title: Strings.texts["new_version"] ?? ""
    text: Strings.texts["a_new_version_is_available"] ?? ""
    dismissText: Strings.texts["close"] ?? ""
    showConfirmButton: root.offersDownloads
    confirmText: Strings.texts["open_downloads_page"] ?? ""
    confirmGlyph: Icons.playArrow
    confirmColor: Theme.DarkBlue
    onDismissClicked: root.dismiss()
    onConfirmClicked: {
        root.dismiss();
        root.update();
    }
}
