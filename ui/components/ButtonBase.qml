import QtQuick

// What every button of ours is made of, in plain Qt Quick: a press released inside emits `clicked`,
// `pressed` and `down` follow the press, a press takes the focus, and a focused button is activated by Space,
// Enter or Return. A button type gives it a `background` (sized to the button, drawn below) and a
// `contentItem` (laid out inside the padding), as the toolkit's button template does; both are taken when
// the button is complete, so a user that sets its own replaces its type's. The template itself is not used:
// its module registers every control type on a page's first import, which costs more than the page's own
// buttons.
Item {
    id: root

    property string text
    property font font
    property Item contentItem: null
    property Item background: null
    // A padding stands for every side that is not set itself, as with the toolkit's controls.
    property real padding: 0
    property real horizontalPadding: root.padding
    property real verticalPadding: root.padding
    property real leftPadding: root.horizontalPadding
    property real rightPadding: root.horizontalPadding
    property real topPadding: root.verticalPadding
    property real bottomPadding: root.verticalPadding
    property real spacing: 0
    readonly property real availableWidth: Math.max(0, root.width - root.leftPadding - root.rightPadding)
    readonly property real availableHeight: Math.max(0, root.height - root.topPadding - root.bottomPadding)
    readonly property real implicitContentWidth: root.contentItem ? root.contentItem.implicitWidth : 0
    readonly property real implicitContentHeight: root.contentItem ? root.contentItem.implicitHeight : 0
    readonly property bool pressed: area.containsPress || root.heldByKey
    // Drawn pressed: follows `pressed` unless a user sets it.
    property bool down: root.pressed
    // An activation key is down on the focused button.
    property bool heldByKey: false

    signal clicked

    function layOut() {
        if (root.background) {
            root.background.width = root.width;
            root.background.height = root.height;
        }
        if (root.contentItem) {
            root.contentItem.x = root.leftPadding;
            root.contentItem.y = root.topPadding;
            root.contentItem.width = Math.max(0, root.width - root.leftPadding - root.rightPadding);
            root.contentItem.height = Math.max(0, root.height - root.topPadding - root.bottomPadding);
        }
    }

    function isActivationKey(key) {
        return key === Qt.Key_Space || key === Qt.Key_Enter || key === Qt.Key_Return;
    }

    activeFocusOnTab: true
    onWidthChanged: root.layOut()
    onHeightChanged: root.layOut()
    onLeftPaddingChanged: root.layOut()
    onRightPaddingChanged: root.layOut()
    onTopPaddingChanged: root.layOut()
    onBottomPaddingChanged: root.layOut()
    onActiveFocusChanged: {
        if (!root.activeFocus)
            root.heldByKey = false;
    }
    Component.onCompleted: {
        if (root.background) {
            root.background.parent = root;
            root.background.z = -1;
        }
        if (root.contentItem)
            root.contentItem.parent = root;
        root.layOut();
    }
    Keys.onPressed: event => {
        if (!root.isActivationKey(event.key))
            return;
        event.accepted = true;
        if (!event.isAutoRepeat)
            root.heldByKey = true;
    }
    Keys.onReleased: event => {
        if (!root.isActivationKey(event.key) || !root.heldByKey)
            return;
        event.accepted = true;
        if (event.isAutoRepeat)
            return;
        root.heldByKey = false;
        root.clicked();
    }
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.onPressAction: root.clicked()

    MouseArea {
        id: area

        anchors.fill: parent
        // As on any control: a press takes the focus, from a field being edited for one.
        onPressed: root.forceActiveFocus(Qt.MouseFocusReason)
        onClicked: root.clicked()
    }
}
