import QtQuick
import Tallyvane

// Shown while `errorMsg` is set (the text itself is not drawn): offers the downloads page instead of the
// failed check, where there is one (`offersDownloads`). `checkUnavailable`: the check could not be made at
// all, and the dialog says so. A tap outside or the back key dismisses; download dismisses first, then
// reports `download`.
AlertFrame {
    id: root

    property var errorMsg: null
    property bool checkUnavailable: false
    property bool offersDownloads: false

    signal dismiss
    signal download

    show: root.errorMsg !== null && root.errorMsg !== undefined
    iconGlyph: root.checkUnavailable ? Icons.info : Icons.download
    iconColor: Theme.DarkBlue
    title: Strings.texts[root.checkUnavailable ? "cannot_check_for_updates" : "update_manually"] ?? ""
    text: Strings.texts[!root.checkUnavailable ? "try_updating_manually" : root.offersDownloads ? "update_check_unavailable_downloads_desc" : "update_check_unavailable_desc"] ?? ""
    dismissText: Strings.texts["close"] ?? ""
    showConfirmButton: root.offersDownloads
    confirmText: Strings.texts["open_downloads_page"] ?? ""
    confirmGlyph: Icons.download
    confirmColor: Theme.DarkBlue
    onDismissRequested: root.dismiss()
    onDismissClicked: root.dismiss()
    onConfirmClicked: {
        root.dismiss();
        root.download();
    }
}
