import QtQuick
import Tallyvane

// One pending request's card: the request icon, its description, its time and, once acknowledged, the
// check mark; the red cancel button at the end. A tap on the card emits `clicked`, the cancel button only
// `deleteClicked`. `topSpace` and `bottomSpace` are extra room above and below the card.
Item {
    id: root

    property string description
    property string timeText
    property bool acknowledged: false
    property real topSpace: 0
    property real bottomSpace: 0

    signal clicked
    signal deleteClicked

    implicitHeight: root.topSpace + card.height + root.bottomSpace

    // A list shows many cards at once: each is one rectangle with its texts and icons placed by anchors,
    // the pressed layer drawn as the card's own colour, and plain texts rather than styled labels.
    Rectangle {
        id: card

        objectName: "pendingTaskCard"
        y: root.topSpace
        width: root.width
        height: Math.max(100, texts.implicitHeight + 32)
        radius: 8
        color: tap.pressed ? Qt.tint(Theme.Gray, Qt.rgba(MaterialDefaults.contentOnSurface.r,
                                                         MaterialDefaults.contentOnSurface.g,
                                                         MaterialDefaults.contentOnSurface.b,
                                                         MaterialDefaults.pressedOpacity))
                           : Theme.Gray
        // Tab reaches the card and Space opens it; the focus from Tab shows as its outline.
        activeFocusOnTab: true
        border.width: card.activeFocus ? 2 : 0
        border.color: MaterialDefaults.primary
        Keys.onSpacePressed: root.clicked()

        // Under the content: the cancel button keeps its own taps.
        TapHandler {
            id: tap

            onTapped: root.clicked()
        }

        MaterialIcon {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            glyph: Icons.pendingActions
            size: 35
            color: "black"
        }

        Column {
            id: texts

            x: 16 + 35 + 16
            anchors.verticalCenter: parent.verticalCenter
            width: card.width - x - 16 - 40 - 16
            spacing: Theme.ItemTopBottomSpacing

            Text {
                width: parent.width
                text: root.description
                wrapMode: Text.Wrap
                font.pixelSize: MaterialDefaults.bodyMedium
                font.bold: true
                color: "black"
            }

            Text {
                width: parent.width
                text: root.timeText
                wrapMode: Text.Wrap
                font.pixelSize: MaterialDefaults.bodySmall
                color: "black"
            }

            // Made only on the acknowledged cards.
            Loader {
                objectName: "acknowledgedMark"
                active: root.acknowledged
                visible: active

                sourceComponent: Row {
                    spacing: 5

                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: Icons.check
                        size: 20
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Strings.texts["acknowledged"] ?? ""
                        font.pixelSize: MaterialDefaults.bodySmall
                        color: MaterialDefaults.labelText
                    }
                }
            }
        }

        // The cancel button: its mouse area takes the press, so the card's tap handler never sees it.
        MaterialIcon {
            id: cancelButton

            objectName: "cancelButton"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            glyph: Icons.cancel
            size: 40
            color: Theme.Red
            Accessible.role: Accessible.Button
            Accessible.onPressAction: root.deleteClicked()
            // After the card in Tab's order; Space presses it.
            activeFocusOnTab: true
            Keys.onSpacePressed: root.deleteClicked()

            Rectangle {
                z: -1
                anchors.centerIn: parent
                width: MaterialDefaults.iconButtonLayer
                height: MaterialDefaults.iconButtonLayer
                radius: width / 2
                color: Theme.Red
                visible: cancelArea.pressed
                opacity: MaterialDefaults.pressedOpacity
            }

            Item {
                anchors.centerIn: parent
                width: MaterialDefaults.iconButtonLayer
                height: MaterialDefaults.iconButtonLayer

                FocusRing {
                    shown: cancelButton.activeFocus
                    cornerRadius: parent.width / 2
                }
            }

            MouseArea {
                id: cancelArea

                anchors.fill: parent
                onClicked: root.deleteClicked()
            }
        }
    }
}
