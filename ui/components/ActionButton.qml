import QtQuick
import QtQuick.Layouts
import Tallyvane

// The full-width main action of a screen, at least 55 dp high: an optional leading icon (a filled `glyph` or
// an outlined `source`), an 8 dp gap and the bold label. While `isLoading` the spinner takes the icon's place
// and the button ignores clicks, whatever `enabled` says.
Item {
    id: root

    property string text
    property string glyph
    property url source
    property bool isLoading: false
    property color color: Theme.DarkBlue

    signal clicked

    width: parent ? parent.width : implicitWidth
    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight
    Layout.fillWidth: true

    FilledButton {
        id: button

        anchors.fill: parent
        implicitHeight: Math.max(55, implicitContentHeight + topPadding + bottomPadding)
        enabled: root.enabled && !root.isLoading
        color: root.color
        contentColor: "white"
        text: root.text
        font.pixelSize: MaterialDefaults.bodyLarge
        font.bold: true
        onClicked: root.clicked()
        leading: Row {
            LoadingIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.isLoading
                iconSize: "SMALL"
                color: Theme.DarkGray
            }

            MaterialIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.isLoading && root.glyph.length > 0
                glyph: root.glyph
                size: 24
                color: button.currentContentColor
            }

            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.isLoading && root.glyph.length === 0 && root.source.toString().length > 0
                width: 24
                height: 24
                source: root.source
                color: button.currentContentColor
            }

            // The gap stays when there is no icon, so the label then starts 8 dp in.
            Item {
                width: 8
                height: 1
            }
        }
    }
}
