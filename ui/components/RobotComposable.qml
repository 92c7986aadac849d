import QtQuick
import Tallyvane

// One robot of the overview: a grey card with the robot pictogram (filled green when connected, outlined grey
// otherwise) beside its rows of text, and below them an arrow strip that opens and closes the card. The rows
// come ready from the core (string key, argument, colour role); the card only draws them. Whether the card is
// open is the card's own: a card made again (scrolled back into sight) starts closed, and a card that leaves
// the screen (its page covered by another) closes. A tap on the card reports `clicked`; a tap on the strip
// opens or closes it, and its height follows with a spring instead of jumping.
// A screenful of these is drawn at once and every frame walks all their items, so the card keeps few: no
// control wrappers, no positioners around the pictogram, press layers only while pressed, and the rows of an
// open card only while it is open.
Rectangle {
    id: root

    property bool connected: false
    // The rows every card shows and those an open card adds below them: list models whose entries hold a
    // string key (empty: the argument as it is), its argument, a colour role ("Content" or a theme colour's
    // name) and whether it is the bold title.
    property var rows: null
    property var moreRows: null
    property bool expanded: false

    // The pictogram and the rows side by side, the shorter centred on the taller.
    readonly property real headerHeight: Math.max(35, details.height)

    signal clicked

    implicitHeight: strip.y + strip.height
    radius: 8
    // A press darkens the card: its colour with the pressed layer blended over it.
    color: tap.pressed ? Qt.tint(Theme.Gray, Qt.rgba(MaterialDefaults.contentOnSurface.r,
                                                     MaterialDefaults.contentOnSurface.g,
                                                     MaterialDefaults.contentOnSurface.b,
                                                     MaterialDefaults.pressedOpacity)) : Theme.Gray
    // Tab reaches the card and Space opens the robot's queue; the focus from Tab shows as its outline.
    activeFocusOnTab: true
    border.width: root.activeFocus ? 2 : 0
    border.color: MaterialDefaults.primary
    Keys.onSpacePressed: root.clicked()
    onVisibleChanged: {
        if (!root.visible)
            root.expanded = false;
    }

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

    // The rows, clipped to a height that follows theirs: opening the card lays its new rows out at once and
    // uncovers them as the height grows; closing takes them away and the height shrinks after them.
    Item {
        id: details

        objectName: "detailsClip"
        x: 16 + 35 + 16
        y: 16 + (root.headerHeight - height) / 2
        width: root.width - x - 16
        height: texts.height
        clip: true

        // A critically damped spring of stiffness 400 per second squared that settles within a pixel. The
        // animation steps every 16 ms, so its spring and damping are per step: 400 and 40 (twice the square
        // root of 400) per second, times 0.016.
        Behavior on height {
            SpringAnimation {
                objectName: "heightSpring"
                spring: 6.4
                damping: 0.64
                epsilon: 1
            }
        }

        Column {
            id: texts

            objectName: "details"
            width: parent.width

            // One text per row, kept while its row stays: a new battery rewrites that one text. The repeaters'
            // delegates are the column's children; a repeater itself draws nothing, so it stays out of the
            // scene that every frame walks.
            Repeater {
                visible: false
                model: root.rows
                delegate: rowText
            }

            Repeater {
                visible: false
                model: root.expanded ? root.moreRows : null
                delegate: rowText
            }
        }
    }

    Component {
        id: rowText

        Text {
            required property string key
            required property string argument
            required property string colour
            required property bool title

            width: texts.width
            text: key.length > 0 ? Strings.format(Strings.texts[key] ?? "", [argument]) : argument
            color: colour === "Content" ? "#000000" : Theme[colour]
            font.pixelSize: MaterialDefaults.bodyMedium
            font.bold: title
            // Only the one-line title can run out of room; a wrapped row never does.
            elide: title ? Text.ElideRight : Text.ElideNone
            wrapMode: title ? Text.NoWrap : Text.Wrap
        }
    }

    MouseArea {
        id: strip

        objectName: "arrowStrip"
        y: 16 + root.headerHeight + 5
        width: root.width
        height: 35
        Accessible.role: Accessible.Button
        Accessible.onPressAction: root.expanded = !root.expanded
        onClicked: root.expanded = !root.expanded
        // After the card in Tab's order; Space opens or closes the card.
        activeFocusOnTab: true
        Keys.onSpacePressed: root.expanded = !root.expanded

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

        Loader {
            anchors.fill: parent
            active: strip.activeFocus
            visible: active
            sourceComponent: FocusRing {
                shown: true
                cornerRadius: height / 2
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
