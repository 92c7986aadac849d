import QtQuick
import QtQuick.Templates as T
import Tallyvane

// One robot of the overview: a grey card with the robot pictogram (filled green when connected, outlined grey
// otherwise) beside its rows of text, and below them an arrow strip that opens and closes the card. The rows
// come ready from the core (string key, argument, colour role); the card only draws them. A tap on the card
// reports `clicked`, a tap on the strip `toggled`.
Card {
    id: root

    property bool connected: false
    property bool expanded: false
    // The rows top to bottom: each a string key (empty: the argument as it is), its argument, a colour role
    // ("Content" or a theme colour's name) and whether it is the bold title.
    property var rows: []
    // The string table, read once by the screen for all its cards: every read of Strings.texts copies the
    // whole table into a new script object.
    required property var texts

    signal toggled

    color: Theme.Gray
    radius: 8
    clickable: true

    Column {
        width: root.width

        Row {
            id: header

            x: 16
            topPadding: 16
            bottomPadding: 5
            width: parent.width - 32
            spacing: 16

            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 35
                height: 35
                source: Strings.drawable(root.connected ? "robot_2_24px_filled" : "robot_2_24px_outlined")
                color: root.connected ? Theme.DarkGreen : Theme.DarkGray
            }

            Column {
                objectName: "details"
                anchors.verticalCenter: parent.verticalCenter
                width: header.width - 35 - header.spacing
                clip: true

                // One text per row position, kept while the number of rows stays: a new row list changes
                // only the texts whose row changed, where a list as the model would make every text anew.
                Repeater {
                    model: root.rows.length

                    Text {
                        required property int index
                        // Plain values, each signalling only a real change.
                        readonly property string rowKey: root.rows[index]?.key ?? ""
                        readonly property string argument: root.rows[index]?.argument ?? ""
                        readonly property string colour: root.rows[index]?.colour ?? "Content"
                        readonly property bool title: root.rows[index]?.title ?? false

                        width: parent.width
                        text: rowKey.length > 0 ? Strings.format(root.texts[rowKey] ?? "", [argument]) : argument
                        color: colour === "Content" ? "#000000" : Theme[colour]
                        font.pixelSize: MaterialDefaults.bodyMedium
                        font.bold: title
                        elide: Text.ElideRight
                        wrapMode: title ? Text.NoWrap : Text.Wrap
                    }
                }
            }
        }

        T.AbstractButton {
            objectName: "arrowStrip"
            width: parent.width
            height: 35
            onClicked: root.toggled()

            contentItem: MaterialIcon {
                glyph: root.expanded ? Icons.arrowDropUp : Icons.arrowDropDown
                size: 35
                color: "#000000"
            }

            // Drawn only while pressed: fifty idle strips add nothing to a frame.
            background: Rectangle {
                visible: parent.down
                radius: height / 2
                color: "#000000"
                opacity: MaterialDefaults.pressedOpacity
            }
        }
    }
}
