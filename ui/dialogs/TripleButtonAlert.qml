import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tallyvane

// Three choices in a modal card: cancel, a middle and a right button, each reporting `dismiss` and then its
// own signal. A tap outside or the back key does nothing. The card is as wide as its content, at most
// 500 dp with its 16 dp inset; the buttons wrap onto further lines instead of shrinking.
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

    // The window is covered whole; taps outside the card land on the dimmed part and do nothing.
    parent: Overlay.overlay
    visible: show
    modal: false
    dim: false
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
        Card {
            id: card

            objectName: "card"
            radius: 30
            width: Math.min(root.maxCardWidth, column.widest + 2 * 25)
            height: column.implicitHeight + 2 * 25
            x: (root.width - width) / 2
            y: Math.max(0, (root.height - height) / 2)

            ColumnLayout {
                id: column

                readonly property real widest: Math.max(titleRow.implicitWidth, messageText.implicitWidth, buttons.contentWidth)

                x: 25
                y: 25
                width: card.width - 50
                spacing: Theme.LargeItemTopBottomSpacing

                RowLayout {
                    id: titleRow

                    Layout.fillWidth: true
                    Layout.fillHeight: false
                    spacing: Theme.LargeItemStartEndSpacing

                    Loader {
                        active: root.icon !== null
                        visible: active
                        sourceComponent: root.icon
                    }

                    Label {
                        objectName: "title"
                        Layout.fillWidth: true
                        text: root.title
                        color: "#000000"
                        font.pixelSize: MaterialDefaults.titleLarge
                        wrapMode: Text.Wrap
                    }
                }

                Label {
                    id: messageText

                    objectName: "message"
                    Layout.fillWidth: true
                    text: root.message
                    color: "#000000"
                    font.pixelSize: MaterialDefaults.titleLarge
                    wrapMode: Text.Wrap
                }

                Flow {
                    id: buttons

                    readonly property real contentWidth: cancelButton.implicitWidth + middleButton.implicitWidth + rightButton.implicitWidth + 2 * spacing

                    objectName: "buttonRow"
                    Layout.alignment: Qt.AlignRight
                    Layout.preferredWidth: Math.min(contentWidth, column.width)
                    spacing: Theme.ItemStartEndSpacing

                    TextButton {
                        id: cancelButton

                        objectName: "cancelButton"
                        text: Strings.texts["cancel"] ?? ""
                        contentColor: "#888888"
                        font.pixelSize: MaterialDefaults.titleLarge
                        onClicked: {
                            root.dismiss();
                            root.cancel();
                        }
                    }

                    TextButton {
                        id: middleButton

                        objectName: "middleButton"
                        text: root.middleButtonText
                        contentColor: root.middleButtonColor
                        font.pixelSize: MaterialDefaults.titleLarge
                        onClicked: {
                            root.dismiss();
                            root.middleButtonClick();
                        }
                    }

                    TextButton {
                        id: rightButton

                        objectName: "rightButton"
                        text: root.rightButtonText
                        contentColor: Theme.DarkBlue
                        font.pixelSize: MaterialDefaults.titleLarge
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
