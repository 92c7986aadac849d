import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyvane

// The frame every alert dialog shares: a card over the dimmed window, kept above the on-screen keyboard;
// a title row (a tinted 24 dp icon, then the title in black), a black body text or the dialog's own content,
// and flat text buttons at the end, the dismiss button before the confirm button. It never hides itself:
// the caller's `show` decides, and every button or dismiss request only reports.
Popup {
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

    // A tap outside the dialog or the back key.
    signal dismissRequested
    signal confirmClicked
    signal dismissClicked

    readonly property real keyboardInset: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
    readonly property Item card: card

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
                    Layout.fillHeight: false
                    spacing: Theme.LargeItemStartEndSpacing

                    MaterialIcon {
                        visible: root.iconGlyph !== ""
                        glyph: root.iconGlyph
                        color: root.iconColor
                    }

                    SvgIcon {
                        visible: root.iconGlyph === "" && root.iconSource.toString() !== ""
                        implicitWidth: MaterialDefaults.iconSize
                        implicitHeight: MaterialDefaults.iconSize
                        source: root.iconSource
                        color: root.iconColor
                    }

                    Loader {
                        active: root.leading !== null
                        visible: active
                        sourceComponent: root.leading
                    }

                    Text {
                        objectName: "title"
                        Layout.fillWidth: true
                        text: root.title
                        color: "#000000"
                        font.pixelSize: 24
                        wrapMode: Text.Wrap
                    }
                }

                Text {
                    objectName: "body"
                    visible: root.showText
                    Layout.fillWidth: true
                    text: root.text
                    color: "#000000"
                    font.pixelSize: MaterialDefaults.bodyMedium
                    wrapMode: Text.Wrap
                }

                // The dialog's own content: each child fills the slot, which wants what its children want.
                Item {
                    id: contentSlot

                    visible: children.length > 0
                    Layout.fillWidth: true
                    Layout.fillHeight: true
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

                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    Layout.fillHeight: false
                    spacing: 8

                    TextButton {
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
