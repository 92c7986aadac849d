import QtQuick
import QtQuick.Templates as T
import Tallyvane

// The frame every alert dialog shares: a card over the dimmed window, kept above the on-screen keyboard;
// a title row (a tinted 24 dp icon, then the title in black), a black body text or the dialog's own content,
// and flat text buttons at the end, the dismiss button before the confirm button. It never hides itself:
// the caller's `show` decides, and every button or dismiss request only reports.
T.Popup {
    id: root

    property bool show: false
    property string title
    // A filled icon (a glyph of the icon font) or an outlined drawing; neither: no icon.
    property string iconGlyph
    property url iconSource
    property color iconColor: "#000000"
    // Drawn in place of the icon (a spinner); null for none.
    property Component leading: null
    property string text
    // Draws `text` as the body; off when the dialog brings content of its own.
    property bool showText: true
    default property alias content: contentSlot.data

    property bool showConfirmButton: true
    property string confirmText
    property color confirmColor: MaterialDefaults.primary
    property bool confirmEnabled: true
    property color confirmDisabledColor: MaterialDefaults.disabledContent
    // A glyph before the confirm label; empty for none.
    property string confirmGlyph
    property int labelSize: MaterialDefaults.labelLarge
    property bool showDismissButton: true
    property string dismissText: Strings.texts["cancel"] ?? ""
    property color dismissColor: "#888888"
    // The field a keyboard user types into first: it takes the focus each time the dialog opens. Null: the
    // dialog itself takes it, so its keys still work.
    property Item initialFocusItem: null

    // A tap outside the dialog or the back key.
    signal dismissRequested
    signal confirmClicked
    signal dismissClicked

    // The second tap of a double tap on the button that opened the dialog would land on whatever sits in the
    // same place here: a press this soon after the last lift is dropped once the dialog is open.
    property int tapGuardInterval: 300

    readonly property real keyboardInset: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
    readonly property Item card: card

    // The window is covered whole: the dimmed part outside the card takes the taps that dismiss. Not modal
    // in Qt's sense, whose overlay would take those taps first; covering the window blocks what lies below.
    parent: T.Overlay.overlay
    visible: show
    modal: false
    dim: false
    focus: true
    closePolicy: T.Popup.NoAutoClose
    enter: null
    exit: null
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    onAboutToShow: TapGuard.guardNextPress(root.tapGuardInterval)

    background: Rectangle {
        color: "#52000000"

        MouseArea {
            anchors.fill: parent
            onClicked: root.dismissRequested()
        }
    }

    // Return, Enter or Space where no control of the dialog takes the key: the default button, the one at
    // the end (confirm, or dismiss when it stands alone), while it is shown and enabled. Return on a focused
    // button presses that button instead.
    function pressDefaultButton() {
        const focused = root.contentItem.Window.activeFocusItem;
        if (focused instanceof T.AbstractButton && focused.visible && focused.enabled) {
            focused.clicked();
            return;
        }
        if (confirmButton.visible && confirmButton.enabled)
            root.confirmClicked();
        else if (!confirmButton.visible && dismissButton.visible && dismissButton.enabled)
            root.dismissClicked();
    }

    // Unless a control of the dialog already has the focus (a focus sequence's field, one the user chose).
    function focusInitialItem() {
        if (!root.opened || !root.initialFocusItem || !root.initialFocusItem.visible)
            return;
        const focused = root.contentItem.Window.activeFocusItem;
        let item = focused;
        while (item && item !== root.contentItem)
            item = item.parent;
        if (item && focused !== root.contentItem)
            return;
        root.initialFocusItem.forceActiveFocus(Qt.PopupFocusReason);
    }

    onOpened: root.focusInitialItem()
    // A field made with the opening (in a Loader that follows `show`) may come just after it.
    onInitialFocusItemChanged: root.focusInitialItem()

    contentItem: Item {
        focus: true
        Keys.onEscapePressed: root.dismissRequested()
        Keys.onBackPressed: root.dismissRequested()
        Keys.onReturnPressed: root.pressDefaultButton()
        Keys.onEnterPressed: root.pressDefaultButton()
        Keys.onSpacePressed: root.pressDefaultButton()

        Rectangle {
            id: card

            readonly property real maxHeight: root.height - root.keyboardInset - 48
            // Title, body, content and buttons at their natural heights, with the padding.
            readonly property real naturalHeight: 48 + titleRow.height + layout.spacing + (body.visible ? body.height + layout.spacing : 0) + (contentSlot.visible ? contentSlot.implicitHeight + layout.spacing : 0) + buttonRow.height

            objectName: "card"
            radius: 28
            color: "#F3EDF7"
            // As wide as the content wants, from 280 to 560 dp, within the window.
            width: Math.min(root.width - 48, Math.max(280, Math.min(560, 48 + Math.max(titleWidth, body.implicitWidth, contentSlot.implicitWidth, buttonRow.implicitWidth))))
            readonly property real titleWidth: (glyphIcon.visible || svgIcon.visible || leadingLoader.visible ? MaterialDefaults.iconSize + titleRow.spacing : 0) + titleText.implicitWidth
            height: Math.min(naturalHeight, maxHeight)
            x: (root.width - width) / 2
            y: Math.max(0, (root.height - root.keyboardInset - height) / 2)

            // Taps on the card are not outside it.
            MouseArea {
                anchors.fill: parent
            }

            Column {
                id: layout

                x: 24
                y: 24
                width: card.width - 48
                spacing: 16

                // Plain positioners throughout: wrapping texts inside layouts settle on the height of a narrow pass.
                Row {
                    id: titleRow

                    objectName: "titleRow"
                    width: layout.width
                    spacing: Theme.LargeItemStartEndSpacing

                    MaterialIcon {
                        id: glyphIcon

                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.iconGlyph !== ""
                        glyph: root.iconGlyph
                        color: root.iconColor
                    }

                    SvgIcon {
                        id: svgIcon

                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.iconGlyph === "" && String(root.iconSource) !== ""
                        width: MaterialDefaults.iconSize
                        height: MaterialDefaults.iconSize
                        source: root.iconSource
                        color: root.iconColor
                    }

                    Loader {
                        id: leadingLoader

                        anchors.verticalCenter: parent.verticalCenter
                        active: root.leading !== null
                        visible: active
                        sourceComponent: root.leading
                    }

                    Text {
                        id: titleText

                        objectName: "title"
                        anchors.verticalCenter: parent.verticalCenter
                        width: titleRow.width - (glyphIcon.visible || svgIcon.visible || leadingLoader.visible ? MaterialDefaults.iconSize + titleRow.spacing : 0)
                        text: root.title
                        color: "#000000"
                        font.pixelSize: 24
                        wrapMode: Text.Wrap
                    }
                }

                Text {
                    id: body

                    objectName: "body"
                    visible: root.showText
                    width: layout.width
                    text: root.text
                    color: "#000000"
                    font.pixelSize: MaterialDefaults.bodyMedium
                    wrapMode: Text.Wrap
                }

                // The dialog's own content: each child fills the slot, which wants what its children want and
                // gives up height when the window is too short for the whole dialog.
                Item {
                    id: contentSlot

                    visible: children.length > 0
                    width: layout.width
                    height: Math.max(0, implicitHeight - Math.max(0, card.naturalHeight - card.maxHeight))
                    implicitWidth: {
                        let width = 0;
                        for (let i = 0; i < children.length; ++i)
                            width = Math.max(width, children[i].implicitWidth);
                        return width;
                    }
                    implicitHeight: {
                        let height = 0;
                        for (let i = 0; i < children.length; ++i)
                            height = Math.max(height, children[i].implicitHeight);
                        return height;
                    }
                }

                Row {
                    id: buttonRow

                    x: layout.width - width
                    spacing: 8

                    TextButton {
                        id: dismissButton

                        objectName: "dismissButton"
                        visible: root.showDismissButton
                        text: root.dismissText
                        contentColor: root.dismissColor
                        font.pixelSize: root.labelSize
                        onClicked: root.dismissClicked()
                    }

                    TextButton {
                        id: confirmButton

                        objectName: "confirmButton"
                        visible: root.showConfirmButton
                        text: root.confirmText
                        contentColor: root.confirmColor
                        enabled: root.confirmEnabled
                        font.pixelSize: root.labelSize
                        onClicked: root.confirmClicked()

                        // The label keeps the dialog's own colour for a disabled button.
                        contentItem: Item {
                            implicitWidth: confirmRow.implicitWidth
                            implicitHeight: confirmRow.implicitHeight

                            Row {
                                id: confirmRow

                                anchors.centerIn: parent
                                spacing: 4

                                MaterialIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: root.confirmGlyph !== ""
                                    glyph: root.confirmGlyph
                                    size: 20
                                    color: confirmLabel.color
                                }

                                Text {
                                    id: confirmLabel

                                    anchors.verticalCenter: parent.verticalCenter
                                    text: confirmButton.text
                                    font: confirmButton.font
                                    color: confirmButton.enabled ? root.confirmColor : root.confirmDisabledColor
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
