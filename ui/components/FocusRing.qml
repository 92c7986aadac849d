import QtQuick
import Tallyvane

// The mark of the keyboard's focus on a control: a 2 dp outline in the primary colour, 3 dp outside the item
// it is placed in (its parent), rounded as that item is (`cornerRadius`). Shown while `shown`: a control's
// `visualFocus` (the focus came by Tab or a shortcut, not by a press), or the active focus of an item that
// only Tab can focus. It takes no input.
Rectangle {
    property bool shown: false
    property real cornerRadius: 0

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius > 0 ? cornerRadius + 3 : 0
    color: "transparent"
    border.width: 2
    border.color: MaterialDefaults.primary
    visible: shown
}
