import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tallyvane

// Three choices in a modal card: cancel, a middle and a right button, each reporting `dismiss` and then its
// own signal. A tap outside or the back key does nothing; Return, Enter or Space press the right button (or,
// for Return, the focused button). The card is as wide as its content, at most 500 dp with its 16 dp inset.
// The buttons are labelled at the size of every other dialog's and stand in one row at the end; when they do
// not fit there, each takes a line of its own, still at the end, rather than shrinking.
Popup {
    id: root

    property bool show: false
    property string title
    property string message
    // Drawn at the start of the title row; null for none.
    property Component icon: null
    property string middleButtonText
    property string rightButtonText
    property color middleButtonColor: "#000000"

    signal dismiss
    signal cancel
    signal middleButtonClick
    signal rightButtonClick

    readonly property real inset: 16
    readonly property real maxCardWidth: Math.min(500, width) - 2 * inset

    function pressDefaultButton() {
        const focused = root.contentItem.Window.activeFocusItem;
        const button = focused instanceof T.AbstractButton && focused.visible && focused.enabled ? focused : rightButton;
        button.clicked();
    }

    // The window is covered whole; taps outside the card land on the dimmed part and do nothing.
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
        }
    }

    contentItem: Item {
        focus: true
        Keys.onReturnPressed: root.pressDefaultButton()
        Keys.onEnterPressed: root.pressDefaultButton()
        Keys.onSpacePressed: root.pressDefaultButton()

        Card {
            id: card

            objectName: "card"
            radius: 30
            width: Math.min(root.maxCardWidth, column.widest + 2 * 25)
            height: column.implicitHeight + 2 * 25
            x: (root.width - width) / 2
            y: Math.max(0, (root.height - height) / 2)

            // Plain positioners: wrapping texts and a Flow inside layouts settle on the sizes of a narrow pass.
            Column {
                id: column

                readonly property real widest: Math.max((iconLoader.visible ? iconLoader.width + titleRow.spacing : 0) + titleText.implicitWidth, messageText.implicitWidth, buttons.contentWidth)

                x: 25
                y: 25
                width: card.width - 50
                spacing: Theme.LargeItemTopBottomSpacing

                Row {
                    id: titleRow

                    width: column.width
                    spacing: Theme.LargeItemStartEndSpacing

                    Loader {
                        id: iconLoader

                        anchors.verticalCenter: parent.verticalCenter
                        active: root.icon !== null
                        visible: active
                        sourceComponent: root.icon
                    }

                    Text {
                        id: titleText

                        objectName: "title"
                        anchors.verticalCenter: parent.verticalCenter
                        width: titleRow.width - (iconLoader.visible ? iconLoader.width + titleRow.spacing : 0)
                        text: root.title
                        color: "#000000"
                        font.pixelSize: MaterialDefaults.titleLarge
                        wrapMode: Text.Wrap
                    }
                }

                Text {
                    id: messageText

                    objectName: "message"
                    width: column.width
                    text: root.message
                    color: "#000000"
                    font.pixelSize: MaterialDefaults.titleLarge
                    wrapMode: Text.Wrap
                }

                // Placed by bindings rather than a positioner, which would place them only at the next frame:
                // a button is where it shows from the moment it shows.
                Item {
                    id: buttons

                    readonly property real spacing: Theme.ItemStartEndSpacing
                    readonly property real contentWidth: cancelButton.implicitWidth + middleButton.implicitWidth + rightButton.implicitWidth + 2 * spacing
                    readonly property bool oneLine: contentWidth <= column.width

                    objectName: "buttonRow"
                    // As wide as its buttons and at the end of the card.
                    x: column.width - width
                    width: oneLine ? contentWidth : Math.max(cancelButton.implicitWidth, middleButton.implicitWidth, rightButton.implicitWidth)
                    height: oneLine ? Math.max(cancelButton.height, middleButton.height, rightButton.height) : rightButton.y + rightButton.height

                    TextButton {
                        id: cancelButton

                        objectName: "cancelButton"
                        x: buttons.oneLine ? 0 : buttons.width - width
                        text: Strings.texts["cancel"] ?? ""
                        contentColor: "#888888"
                        font.pixelSize: MaterialDefaults.labelLarge
                        onClicked: {
                            root.dismiss();
                            root.cancel();
                        }
                    }

                    TextButton {
                        id: middleButton

                        objectName: "middleButton"
                        x: buttons.oneLine ? cancelButton.width + buttons.spacing : buttons.width - width
                        y: buttons.oneLine ? 0 : cancelButton.height + buttons.spacing
                        text: root.middleButtonText
                        contentColor: root.middleButtonColor
                        font.pixelSize: MaterialDefaults.labelLarge
                        onClicked: {
                            root.dismiss();
                            root.middleButtonClick();
                        }
                    }

                    TextButton {
                        id: rightButton

                        objectName: "rightButton"
                        x: buttons.oneLine ? middleButton.x + middleButton.width + buttons.spacing : buttons.width - width
                        y: buttons.oneLine ? 0 : middleButton.y + middleButton.height + buttons.spacing
                        text: root.rightButtonText
                        contentColor: Theme.DarkBlue
                        font.pixelSize: MaterialDefaults.labelLarge
                        onClicked: {
                            root.dismiss();
                            root.rightButtonClick();
                        }
                    }
                }
            }
        }
    }
}
