import QtQuick
import Tallyvane

// A full-width banner on `backgroundColor`: an optional white icon (a filled `glyph`, else an outlined
// `source`) and white text, centred together.
Rectangle {
    id: root

    property string text
    property string glyph
    property url source
    property color backgroundColor

    width: parent ? parent.width : implicitWidth
    implicitWidth: row.implicitWidth + 2 * Theme.ContainerPaddingNormal
    implicitHeight: row.implicitHeight
    color: root.backgroundColor

    Row {
        id: row

        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Theme.ItemStartEndSpacing

        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.glyph.length > 0
            glyph: root.glyph
            size: 30
            color: "white"
        }

        SvgIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.glyph.length === 0 && String(root.source).length > 0
            width: 30
            height: 30
            source: root.source
            color: "white"
        }

        Text {
            readonly property real room: root.width - 2 * Theme.ContainerPaddingNormal
                                         - (root.glyph.length > 0 || String(root.source).length > 0
                                            ? 30 + Theme.ItemStartEndSpacing : 0)

            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, room))
            padding: 10
            text: root.text
            color: "white"
            font.pixelSize: MaterialDefaults.bodyLarge
            wrapMode: Text.Wrap
        }
    }
}
