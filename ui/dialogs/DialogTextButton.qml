import QtQuick
import QtQuick.Controls

// A flat text button with its own pressed state and no ripple.
AbstractButton {
    id: root

    // A Material icon before the label; empty for none.
    property string iconName
    // "transparent": the button's content colour.
    property color textColor: "transparent"
    readonly property color contentColor: !enabled ? "#CCCCCC" : (textColor.a > 0 ? textColor : "#6750A4")

    implicitHeight: 40
    implicitWidth: row.implicitWidth + 24
    hoverEnabled: false
    background: Rectangle {
        radius: height / 2
        color: root.pressed ? Qt.rgba(0.4, 0.31, 0.64, 0.12) : "transparent"
    }
    contentItem: Item {
        Row {
            id: row

            anchors.centerIn: parent
            spacing: 4

            MaterialIcon {
                visible: root.iconName !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: root.iconName
                size: 20
                color: root.contentColor
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                font: root.font
                color: root.contentColor
            }
        }
    }
}
