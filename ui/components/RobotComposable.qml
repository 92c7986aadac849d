import QtQuick
import Tallyvane

// One robot of the overview: a grey card with the robot pictogram (filled green when connected, outlined grey
// otherwise) beside its rows of text, and below them an arrow strip that opens and closes the card. The rows
// come ready from the core (string key, argument, colour role); the card only draws them. A tap on the card
// reports `clicked`, a tap on the strip `toggled`.
// A screenful of these is drawn at once and every frame walks all their items, so the card keeps few: no
// control wrappers, no positioners around the pictogram, press layers only while pressed.
Rectangle {
    id: root

    property bool connected: false
    property bool expanded: false
    // The rows top to bottom, a list model whose entries hold a string key (empty: the argument as it is),
    // its argument, a colour role ("Content" or a theme colour's name) and whether it is the bold title.
    property var rows: null

    // The pictogram and the rows side by side, the shorter centred on the taller.
    readonly property real headerHeight: Math.max(35, details.height)

    signal clicked
    signal toggled

    implicitHeight: strip.y + strip.height
    radius: 8
    // A press darkens the card: its colour with the pressed layer blended over it.
    color: tap.pressed ? Qt.tint(Theme.Gray, Qt.rgba(MaterialDefaults.contentOnSurface.r,
                                                     MaterialDefaults.contentOnSurface.g,
                                                     MaterialDefaults.contentOnSurface.b,
                                                     MaterialDefaults.pressedOpacity)) : Theme.Gray

    // On the card itself: the strip's own press never reaches it.
    TapHandler {
        id: tap

        enabled: root.enabled
        onTapped: root.clicked()
    }

    SvgIcon {
        x: 16
        y: 16 + (root.headerHeight - height) / 2
        width: 35
        height: 35
        source: Strings.drawable(root.connected ? "robot_2_24px_filled" : "robot_2_24px_outlined")
        color: root.connected ? Theme.DarkGreen : Theme.DarkGray
    }

    Column {
        id: details

        objectName: "details"
        x: 16 + 35 + 16
        y: 16 + (root.headerHeight - height) / 2
        width: root.width - x - 16

        // One text per row, kept while its row stays: a new battery rewrites that one text, and opening the
        // card adds texts below the others.
        Repeater {
            // Its delegates are the column's children; the repeater itself draws nothing, so it stays out of
            // the scene that every frame walks.
            visible: false
            model: root.rows

            Text {
                required property string key
                required property string argument
                required property string colour
                required property bool title

                width: parent.width
                text: key.length > 0 ? Strings.format(Strings.texts[key] ?? "", [argument]) : argument
                color: colour === "Content" ? "#000000" : Theme[colour]
                font.pixelSize: MaterialDefaults.bodyMedium
                font.bold: title
                // Only the one-line title can run out of room; a wrapped row never does.
                elide: title ? Text.ElideRight : Text.ElideNone
                wrapMode: title ? Text.NoWrap : Text.Wrap
            }
        }
    }

    MouseArea {
        id: strip

        objectName: "arrowStrip"
        y: 16 + root.headerHeight + 5
        width: root.width
        height: 35
        Accessible.role: Accessible.Button
        Accessible.onPressAction: root.toggled()
        onClicked: root.toggled()

        // Made only while pressed: fifty idle strips add nothing to a frame.
        Loader {
            anchors.fill: parent
            active: strip.pressed
            visible: active
            sourceComponent: Rectangle {
                radius: height / 2
                color: "#000000"
                opacity: MaterialDefaults.pressedOpacity
            }
        }

        MaterialIcon {
            anchors.centerIn: parent
            glyph: root.expanded ? Icons.arrowDropUp : Icons.arrowDropDown
            size: 35
            color: "#000000"
        }
    }
}
