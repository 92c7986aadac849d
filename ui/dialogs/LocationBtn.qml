import QtQuick
import QtQuick.Controls
import Tallyvane

// One location of the picker: a 100 dp filled button with its name, bordered in Yellow when marked.
AbstractButton {
    id: root

    required property var location
    property bool highlight: false

    implicitHeight: 100
    padding: 0
    text: root.location ? root.location.name : ""

    background: Rectangle {
        radius: 8
        color: root.pressed ? Qt.darker("#6750A4", 1.15) : "#6750A4"
        border.width: root.highlight ? 4 : 2
        border.color: root.highlight ? Theme.Yellow : "#FFFFFF"
    }
    contentItem: Text {
        text: root.text
        color: "#FFFFFF"
        font.pixelSize: 16
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
}
