import QtQuick
import Tallyvane

// The battery gauge of the top bar: a 55 x 20 dp pill in Gray, filled from its start edge in DarkGray by
// `fill` (0 to 1), with the level's digits in bold black, one text per character, and the charging bolt
// before them while charging. The pill clips its fill, so a full fill is rounded at both ends.
Rectangle {
    id: root

    property real fill
    property string levelText
    property bool isDeviceCharging

    implicitWidth: 55
    implicitHeight: 20
    radius: 10
    color: Theme.Gray
    clip: true

    // The pill-shaped fill, cut at `fill`: rounded at the start, square at the cut.
    Item {
        objectName: "batteryFill"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: root.width * root.fill
        height: root.height
        clip: true

        Rectangle {
            width: root.width
            height: root.height
            radius: root.radius
            color: Theme.DarkGray
        }
    }

    Row {
        anchors.centerIn: parent
        spacing: 1

        MaterialIcon {
            objectName: "chargingBolt"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.isDeviceCharging
            glyph: Icons.electricBolt
            size: 15
            color: "#000000"
            Accessible.name: Strings.texts.charging_label
        }

        Row {
            anchors.verticalCenter: parent.verticalCenter

            Repeater {
                model: root.levelText.split("")

                Text {
                    required property string modelData

                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    text: modelData
                    color: "#000000"
                    font.bold: true
                    lineHeight: 10
                    lineHeightMode: Text.FixedHeight
                }
            }
        }
    }
}
