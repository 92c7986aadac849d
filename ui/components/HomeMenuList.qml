import QtQuick
import Tallyvane

// One list of the home menu, below the button that opened it: a row per entry ({name, glyph, text, shown and
// optionally selected}; `name` is the row's object name, an empty glyph leaves the icon out, a row not `shown`
// is hidden but still counts for the width, a `selected` row, the one in use, is tinted, bold and ticked).
// Choosing a row closes the list first, then emits `chosen` with its index.
// `alignRight` lines the list up with the right edge of its parent instead of the left. A long list of
// connections keeps inside the window and scrolls. The home menu loads this file on the list's first opening.
DropDownMenu {
    id: root

    property var entries: []
    property bool alignRight: false

    signal chosen(int index)

    x: root.alignRight && root.parent ? root.parent.width - root.width : 0
    model: root.entries
    onTriggered: index => {
        root.close();
        root.chosen(index);
    }

    delegate: Rectangle {
        id: row

        required property var modelData
        required property int index
        readonly property bool hasIcon: row.modelData.glyph.length > 0
        readonly property bool selected: row.modelData.selected ?? false
        // Room for the tick at the end, kept on every row so that all labels share one width.
        readonly property real tickWidth: root.entries.some(entry => entry.selected ?? false)
                                          ? MaterialDefaults.iconSize + Theme.ItemStartEndSpacing : 0

        objectName: row.modelData.name
        visible: row.modelData.shown
        width: parent ? parent.width : implicitWidth
        // The natural width of the row, whatever width the menu gives it.
        implicitWidth: (row.hasIcon ? MaterialDefaults.iconSize + Theme.ItemStartEndSpacing : 0)
                       + label.implicitWidth + row.tickWidth + 2 * Theme.ContainerPaddingNormal
        implicitHeight: Math.max(48, content.implicitHeight + 16)
        color: tap.pressed ? MaterialDefaults.disabledContainer
                           : row.selected ? MaterialDefaults.secondaryContainer : "transparent"

        Row {
            id: content

            anchors.verticalCenter: parent.verticalCenter
            x: Theme.ContainerPaddingNormal
            width: row.width - 2 * Theme.ContainerPaddingNormal

            MaterialIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: row.hasIcon
                width: row.hasIcon ? MaterialDefaults.iconSize + Theme.ItemStartEndSpacing : 0
                horizontalAlignment: Text.AlignLeft
                glyph: row.modelData.glyph
            }

            Text {
                id: label

                anchors.verticalCenter: parent.verticalCenter
                width: content.width - (row.hasIcon ? MaterialDefaults.iconSize + Theme.ItemStartEndSpacing : 0)
                       - row.tickWidth
                wrapMode: Text.Wrap
                text: row.modelData.text
                color: row.selected ? MaterialDefaults.contentOnSecondaryContainer : MaterialDefaults.contentOnSurface
                font.pixelSize: MaterialDefaults.bodyLarge
                font.bold: row.selected
            }

            MaterialIcon {
                objectName: "selectedTick"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.selected
                width: row.tickWidth
                horizontalAlignment: Text.AlignRight
                glyph: Icons.check
                color: MaterialDefaults.contentOnSecondaryContainer
            }
        }

        TapHandler {
            id: tap

            onTapped: root.triggered(row.index)
        }
    }
}
