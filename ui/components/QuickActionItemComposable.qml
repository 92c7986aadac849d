import QtQuick
import Tallyvane

// One quick action: a large coloured button (at least 100 dp high, corners of 8 dp, no ripple) with the
// action's 35 dp icon and its bold title, between two optional slots, a drag handle before it and a
// visibility toggle after it, which slide and fade in and out as they come and go. A tap reports `clicked`
// only while the action is enabled and the grid is not in edit mode; a disabled tile keeps its colours.
// Hidden actions are grey unless `showHidden`.
Item {
    id: root

    property bool isEditing: false
    // A tile record: {quickAction: {type, visible}, icon, vectorResourceId, title, enabled, backgroundColor}.
    property var item: ({})
    property bool showHidden: false
    property Component dragHandle: null
    property Component visibilityToggle: null
    readonly property bool visibleAction: root.item.quickAction ? root.item.quickAction.visible : true
    readonly property bool coloured: root.visibleAction || root.showHidden
    readonly property color containerColor: !root.coloured ? Theme.Gray
                                            : root.item.enabled ? root.argb(root.item.backgroundColor)
                                                                : Theme.DarkGray
    readonly property color contentColor: !root.coloured ? Theme.LightGray
                                          : root.item.enabled ? "#FFFFFF" : Theme.Gray
    readonly property alias button: button

    signal clicked

    // A slot whose item comes in sliding by its own width from its side (-1 the start, 1 the end) while it
    // fades in, and leaves the same way; the slot keeps the item's width until it has left. An item already
    // set when the tile is made shows at once.
    component SlidingSlot: Item {
        id: slot

        property Component sourceComponent: null
        property int side: -1
        readonly property Item item: loader.item as Item
        property bool made: false

        function unload() {
            loader.sourceComponent = null;
        }

        function enter() {
            leave.stop();
            loader.sourceComponent = slot.sourceComponent;
            come.restart();
        }

        width: slot.item ? slot.item.implicitWidth : 0
        height: slot.item ? slot.item.implicitHeight : 0
        onSourceComponentChanged: {
            if (!slot.made)
                return;
            if (slot.sourceComponent)
                slot.enter();
            else if (loader.item)
                leave.restart();
        }
        Component.onCompleted: {
            loader.sourceComponent = slot.sourceComponent;
            slot.made = true;
        }

        Loader {
            id: loader

            width: slot.width
            height: slot.height
            // No taps while it leaves.
            enabled: slot.sourceComponent !== null
        }

        ParallelAnimation {
            id: come

            NumberAnimation {
                target: loader
                property: "x"
                from: slot.side * slot.width
                to: 0
                duration: 300
                easing.type: Easing.OutCubic
            }
            NumberAnimation {
                target: loader
                property: "opacity"
                from: 0
                to: 1
                duration: 300
            }
        }

        SequentialAnimation {
            id: leave

            ParallelAnimation {
                NumberAnimation {
                    target: loader
                    property: "x"
                    to: slot.side * slot.width
                    duration: 300
                    easing.type: Easing.InCubic
                }
                NumberAnimation {
                    target: loader
                    property: "opacity"
                    to: 0
                    duration: 300
                }
            }
            ScriptAction {
                script: slot.unload()
            }
        }
    }

    // The theme's colours arrive as ARGB words.
    function argb(value) {
        if (typeof value !== "number")
            return value;
        return Qt.rgba(((value >> 16) & 255) / 255, ((value >> 8) & 255) / 255, (value & 255) / 255,
                       ((value >>> 24) & 255) / 255);
    }

    // The standard icons the catalogue names, as characters of the icon font.
    function glyphOf(name) {
        const glyphs = {
            "Rounded.Home": "\ue88a",
            "Filled.DoorSliding": "\ueffe",
            "Filled.TableBar": "\uead2",
            "Filled.EditNote": "\ue745",
            "Rounded.RecordVoiceOver": "\ue91f",
            "Filled.Mail": "\ue158",
            "Filled.ShoppingCartCheckout": "\ueb88",
            "Filled.AddShoppingCart": "\ue854",
            "Outlined.LocalCafe": "\ue541",
            "Filled.LocationOn": "\ue0c8",
            "Filled.Route": "\ueacd",
            "Filled.ContactSupport": "\ue94c",
            "Rounded.Visibility": "\ue8f4",
            "Rounded.VisibilityOff": "\ue8f5"
        };
        return glyphs[name] ?? "";
    }

    implicitWidth: handleSlot.width + button.implicitWidth + toggleSlot.width
    implicitHeight: Math.max(100, button.implicitHeight, handleSlot.height, toggleSlot.height)

    SlidingSlot {
        id: handleSlot

        anchors.verticalCenter: parent.verticalCenter
        side: -1
        sourceComponent: root.dragHandle
    }

    // A plain rectangle with a tap handler rather than a button control: the grid shows many tiles at once.
    Rectangle {
        id: button

        readonly property bool interactive: root.item.enabled === true && !root.isEditing
        readonly property string text: root.item.title ?? ""

        objectName: "tileButton"
        x: handleSlot.width
        width: root.width - handleSlot.width - toggleSlot.width
        height: root.height
        implicitWidth: 16 + 35 + 16 + title.implicitWidth + 16
        implicitHeight: Math.max(100, title.implicitHeight + 32)
        radius: 8
        color: root.containerColor
        Accessible.role: Accessible.Button
        Accessible.name: button.text
        Accessible.onPressAction: {
            if (button.interactive)
                root.clicked();
        }
        // Tab reaches the tile and Space presses it; the focus from Tab shows as its outline.
        activeFocusOnTab: button.interactive
        border.width: button.activeFocus ? 2 : 0
        border.color: MaterialDefaults.primary
        Keys.onSpacePressed: {
            if (button.interactive)
                root.clicked();
        }

        TapHandler {
            id: tap

            enabled: button.interactive
            onTapped: root.clicked()
        }

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: root.contentColor
            visible: tap.pressed
            opacity: MaterialDefaults.pressedOpacity
        }

        MaterialIcon {
            id: glyph

            x: 16
            anchors.verticalCenter: parent.verticalCenter
            visible: !!root.item.icon
            glyph: root.glyphOf(root.item.icon)
            size: 35
            color: root.contentColor
        }

        SvgIcon {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.item.icon && !!root.item.vectorResourceId
            width: 35
            height: 35
            source: visible ? Strings.drawable(root.item.vectorResourceId) : ""
            color: root.contentColor
        }

        Text {
            id: title

            objectName: "tileTitle"
            anchors.verticalCenter: parent.verticalCenter
            x: 16 + (glyph.visible || !!root.item.vectorResourceId ? 35 : 0) + 16
            width: button.width - x - 16
            text: button.text
            color: root.contentColor
            font.pixelSize: MaterialDefaults.bodyLarge
            font.bold: true
            wrapMode: Text.Wrap
        }
    }

    SlidingSlot {
        id: toggleSlot

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        side: 1
        sourceComponent: root.visibilityToggle
    }
}
