import QtQuick
import Tallyvane

// One location of the picker: a 100 dp filled button with its name in white, bold, and an 8 dp rounded
// border drawn over it: 4 dp Yellow when marked, 2 dp white otherwise.
FilledButton {
    id: root

    required property var location
    property bool highlight: false

    implicitHeight: 100
    padding: 0
    leftPadding: 0
    rightPadding: 0
    text: root.location ? root.location.name : ""
    font.pixelSize: MaterialDefaults.bodyLarge
    font.bold: true

    contentItem: Text {
        text: root.text
        font: root.font
        color: "#FFFFFF"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }

    background: Rectangle {
        radius: 8
        color: root.color

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "#FFFFFF"
            visible: root.down
            opacity: MaterialDefaults.pressedOpacity
        }

        Rectangle {
            objectName: "border"
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: root.highlight ? 4 : 2
            border.color: root.highlight ? Theme.Yellow : "#FFFFFF"
        }
    }
}
