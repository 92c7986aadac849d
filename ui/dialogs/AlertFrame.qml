import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyvane

// The frame every alert dialog shares: a modal card over a dimmed window, kept above the on-screen keyboard;
// a title row (a tinted 24 dp icon, then the title in black), a black body text or the dialog's own content,
// and flat text buttons at the end, the dismiss button before the confirm button. It never hides itself:
// the caller's `show` decides, and every button or dismiss request only reports.
Popup {
    id: root

    property bool show: false
    property string title
    // A Material icon by name; empty: the title stands alone.
    property string icon
    property color iconColor: "#000000"
    // Drawn in place of the icon (a spinner); null for none.
    property Component leading: null
    property string text
    // Draws `text` as the body; off when the dialog brings content of its own.
    property bool showText: true
    default property alias content: contentSlot.data

    property bool showConfirmButton: true
    property string confirmText
    // Absent: the text button's own colour.
    property color confirmColor: "transparent"
    property bool confirmEnabled: true
    // A Material icon before the confirm label; empty for none.
    property string confirmIcon
    property font confirmFont: Qt.font({
            "pixelSize": 14,
            "weight": Font.Medium
        })
    property bool showDismissButton: true
    property string dismissText: Strings.texts["cancel"] ?? ""
    property color dismissColor: "#888888"
    property font dismissFont: Qt.font({
            "pixelSize": 14,
            "weight": Font.Medium
        })

    // A tap outside the dialog or the back key.
    signal dismissRequested
    signal confirmClicked
    signal dismissClicked

    readonly property real keyboardInset: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0

    // The window is covered whole: the dimmed part outside the card takes the taps that dismiss. Not modal
    // in Qt's sense, whose overlay would take those taps first; covering the window blocks what lies below.
    parent: Overlay.overlay
    visible: show
    modal: false
    dim: false
    focus: true
    closePolicy: Popup.NoAutoClose
    enter: null
    exit: null
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0

    background: Rectangle {
        color: "#52000000"

        MouseArea {
            anchors.fill: parent
            onClicked: root.dismissRequested()
        }
    }

    contentItem: Item {
        focus: true
        Keys.onEscapePressed: root.dismissRequested()
        Keys.onBackPressed: root.dismissRequested()

        Rectangle {
            id: card

            objectName: "card"
            radius: 28
            color: "#F3EDF7"
            // As wide as the content wants, from 280 to 560 dp, within the window.
            width: Math.min(root.width - 48, Math.max(280, Math.min(560, layout.implicitWidth + 48)))
            height: Math.min(layout.implicitHeight + 48, root.height - root.keyboardInset - 48)
            x: (root.width - width) / 2
            y: Math.max(0, (root.height - root.keyboardInset - height) / 2)

            // Taps on the card are not outside it.
            MouseArea {
                anchors.fill: parent
            }

            ColumnLayout {
                id: layout

                anchors.fill: parent
                anchors.margins: 24
                spacing: 16

                RowLayout {
                    objectName: "titleRow"
                    Layout.fillWidth: true
                    spacing: Theme.LargeItemStartEndSpacing

                    MaterialIcon {
                        visible: root.icon !== ""
                        name: root.icon
                        color: root.iconColor
                    }

                    Loader {
                        active: root.leading !== null
                        visible: active
                        sourceComponent: root.leading
                    }

                    Label {
                        objectName: "title"
                        Layout.fillWidth: true
                        text: root.title
                        color: "#000000"
                        font.pixelSize: 24
                        wrapMode: Text.Wrap
                    }
                }

                Label {
                    objectName: "body"
                    visible: root.showText
                    Layout.fillWidth: true
                    text: root.text
                    color: "#000000"
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }

                // The dialog's own content; each child fills the slot, which is as high as its tallest child wants.
                Item {
                    id: contentSlot

                    visible: children.length > 0
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    implicitHeight: {
                        let height = 0;
                        for (let i = 0; i < children.length; ++i)
                            height = Math.max(height, children[i].implicitHeight);
                        return height;
                    }
                }

                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 8

                    DialogTextButton {
                        objectName: "dismissButton"
                        visible: root.showDismissButton
                        text: root.dismissText
                        textColor: root.dismissColor
                        font: root.dismissFont
                        onClicked: root.dismissClicked()
                    }

                    DialogTextButton {
                        objectName: "confirmButton"
                        visible: root.showConfirmButton
                        text: root.confirmText
                        iconName: root.confirmIcon
                        textColor: root.confirmColor
                        enabled: root.confirmEnabled
                        font: root.confirmFont
                        onClicked: root.confirmClicked()
                    }
                }
            }
        }
    }
}
