import QtQuick
import Tallyvane

// A hint in a full-width white box with a 2 dp sky-blue border and 8 dp corners, an outlined info icon
// before it. The content is `text`, then the children. Text in the box is sky blue: `text` is drawn so, and a
// child text names Theme.SkyBlue itself (a control keeps its own colours), as the box takes no Controls style
// that could hand a colour down, and so a page showing it loads none.
Rectangle {
    id: root

    property string text
    default property alias content: column.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 20
    color: "white"
    radius: 8
    border.width: 2
    border.color: Theme.SkyBlue

    Row {
        id: row

        x: 10
        y: 10
        width: root.width - 20
        spacing: Theme.ItemStartEndSpacing

        SvgIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            source: Icons.infoOutlined
            color: Theme.SkyBlue
        }

        Column {
            id: column

            anchors.verticalCenter: parent.verticalCenter
            width: row.width - 24 - row.spacing

            Text {
                width: parent.width
                visible: root.text.length > 0
                text: root.text
                font.pixelSize: MaterialDefaults.bodyLarge
                color: Theme.SkyBlue
                wrapMode: Text.Wrap
            }
        }
    }
}
