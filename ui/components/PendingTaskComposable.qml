import QtQuick
import QtQuick.Controls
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

    // Drawn here rather than with Card: a Pane takes the press itself, so a tap handler in its background
    // never fires.
    Rectangle {
        id: card

        objectName: "pendingTaskCard"
        y: root.topSpace
        width: root.width
        height: Math.max(100, content.implicitHeight + 32)
        color: Theme.Gray
        radius: 8

        // Under the content: the cancel button keeps its own taps.
        TapHandler {
            id: tap

            onTapped: root.clicked()
        }

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: MaterialDefaults.contentOnSurface
            opacity: tap.pressed ? MaterialDefaults.pressedOpacity : 0
        }

        Row {
            id: content

            x: 16
            width: card.width - 32
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16

            MaterialIcon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: Icons.pendingActions
                size: 35
                color: "black"
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: content.width - 35 - 40 - 2 * content.spacing
                spacing: Theme.ItemTopBottomSpacing

                Label {
                    width: parent.width
                    text: root.description
                    wrapMode: Text.Wrap
                    font.pixelSize: MaterialDefaults.bodyMedium
                    font.bold: true
                    color: "black"
                }

                Label {
                    width: parent.width
                    text: root.timeText
                    wrapMode: Text.Wrap
                    font.pixelSize: MaterialDefaults.bodySmall
                    color: "black"
                }

                Row {
                    objectName: "acknowledgedMark"
                    visible: root.acknowledged
                    spacing: 5

                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: Icons.check
                        size: 20
                    }

                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Strings.texts["acknowledged"] ?? ""
                        font.pixelSize: MaterialDefaults.bodySmall
                    }
                }
            }

            IconButton {
                objectName: "cancelButton"
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                glyph: Icons.cancel
                iconSize: 40
                iconColor: Theme.Red
                onClicked: root.deleteClicked()
            }
        }
    }
}
