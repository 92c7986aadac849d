import QtQuick
import Tallyvane

// A coloured button with a leading icon (a filled `glyph` or an outlined `source`) and a label, padded 20 dp at
// the start and 25 dp at the end. While `isLoading` the spinner takes the icon's place and clicks are ignored.
Item {
    id: root

    property string text
    property string glyph
    property url source
    property bool isLoading: false
    property color color

    signal clicked

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    FilledButton {
        id: button

        anchors.fill: parent
        enabled: !root.isLoading
        color: root.color
        contentColor: "white"
        text: root.text
        leftPadding: 20
        topPadding: 10
        rightPadding: 25
        bottomPadding: 10
        spacing: Theme.ItemStartEndSpacing
        onClicked: root.clicked()
        leading: Item {
            implicitWidth: Theme.iconSize.SMALL.size
            implicitHeight: Theme.iconSize.SMALL.size

            LoadingIcon {
                anchors.centerIn: parent
                visible: root.isLoading
                iconSize: "SMALL"
                color: Theme.DarkGray
            }

            MaterialIcon {
                anchors.centerIn: parent
                visible: !root.isLoading && root.glyph.length > 0
                glyph: root.glyph
                size: Theme.iconSize.SMALL.size
                color: button.currentContentColor
            }

            SvgIcon {
                anchors.fill: parent
                visible: !root.isLoading && root.glyph.length === 0
                source: root.source
                color: button.currentContentColor
            }
        }
    }
}
