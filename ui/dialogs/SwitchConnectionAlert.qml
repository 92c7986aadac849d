import QtQuick
import Tallyvane

// Asks before another saved connection becomes the current one: the screens then show that venue's requests,
// robots and prints, and the link to this one ends. Each button only reports.
AlertFrame {
    id: root

    property string connectionLabel

    signal dismiss
    signal confirm

    title: Strings.texts["switch_connection"] ?? ""
    iconGlyph: "\ue8d4" // swap_horiz
    iconColor: Theme.DarkBlue
    text: Strings.format(Strings.texts["switch_connection_question"] ?? "", [root.connectionLabel])
    confirmText: Strings.texts["switch_to"] ?? ""
    confirmColor: Theme.DarkBlue
    onDismissRequested: root.dismiss()
    onDismissClicked: root.dismiss()
    onConfirmClicked: root.confirm()
}
