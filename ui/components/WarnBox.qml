import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyvane

// A warning in a full-width white box with a 2 dp orange border and 8 dp corners, an outlined warning icon
// before it. Two forms: `message` (one text) or the children; a Label inside that sets no colour is orange.
// The content takes the width it needs, up to what the icon leaves, and wraps there.
Rectangle {
    id: root

    property string message
    default property alias content: column.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 20
    color: "white"
    radius: 8
    border.width: 2
    border.color: Theme.Orange
    Material.foreground: Theme.Orange

    Row {
        id: row

        readonly property real room: root.width - 20 - 24 - row.spacing

        x: 10
        y: 10
        spacing: Theme.ItemStartEndSpacing

        SvgIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            source: Icons.warningAmberOutlined
            color: Theme.Orange
        }

        Column {
            id: column

            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(column.implicitWidth, row.room)

            Label {
                width: Math.min(implicitWidth, row.room)
                visible: root.message.length > 0
                text: root.message
                font.pixelSize: MaterialDefaults.bodyLarge
                wrapMode: Text.Wrap
            }
        }
    }
}
