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
    // `padding` stands for every side that is not set itself, as with the toolkit's controls.
    property real padding: 0
    property real leftPadding: root.padding
    property real rightPadding: root.padding
    property real topPadding: root.padding
    property real bottomPadding: root.padding
    property real spacing: 0
    readonly property real availableWidth: Math.max(0, root.width - root.leftPadding - root.rightPadding)
    readonly property real implicitContentWidth: root.contentItem ? root.contentItem.implicitWidth : 0
    readonly property real implicitContentHeight: root.contentItem ? root.contentItem.implicitHeight : 0
    readonly property bool pressed: area.containsPress || root.heldByKey
    // Drawn pressed: follows `pressed` unless a user sets it.
    property bool down: root.pressed
    // An activation key is down on the focused button.
    property bool heldByKey: false

    signal clicked

    // Once it is placed: the paddings set while the button is made come before that, and the placing
    // applies them.
    function padContent() {
        const content = root.contentItem;
        if (!content || content.parent !== root)
            return;
        content.anchors.leftMargin = root.leftPadding;
        content.anchors.rightMargin = root.rightPadding;
        content.anchors.topMargin = root.topPadding;
        content.anchors.bottomMargin = root.bottomPadding;
    }

    function isActivationKey(key) {
        return key === Qt.Key_Space || key === Qt.Key_Enter || key === Qt.Key_Return;
    }

    activeFocusOnTab: true
    onLeftPaddingChanged: root.padContent()
    onRightPaddingChanged: root.padContent()
    onTopPaddingChanged: root.padContent()
    onBottomPaddingChanged: root.padContent()
    onActiveFocusChanged: {
        if (!root.activeFocus)
            root.heldByKey = false;
    }
    Component.onCompleted: {
        if (root.background) {
            root.background.parent = root;
            root.background.z = -1;
            root.background.anchors.fill = root;
        }
        if (root.contentItem) {
            root.contentItem.parent = root;
            root.contentItem.anchors.fill = root;
            root.padContent();
        }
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
