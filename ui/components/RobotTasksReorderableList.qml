import QtQuick
import QtQuick.Controls
import Tallyvane

// A robot's task queue: a header (the information box with the reset button, the count line, the
// start-next-task button), one card per task in the order given, and a small blank footer. A card shows the
// task's description, its creation time, its status pill and, while the task may not start yet, the
// countdown pill; its cancel button reports `deleteRequested`. Each card offers moving its task one place up
// or down to assistive technology (the scroll up and scroll down actions); a performed move reports
// `reorder`. The list owns no data: the rows and their countdowns come ready from the core.
ListView {
    id: root

    property int numTasks: 0
    property bool loadingStartNextTask: false
    property bool showStartNextTaskButton: false
    property string infoTxt
    property bool showResetDefaultLocationBtn: false

    // The task moves from position `from` to position `to`; the list itself keeps its order.
    signal reorder(int from, int to)
    // The task of a card whose cancel button was pressed (a map of the task's fields).
    signal deleteRequested(var task)
    signal startNextTask
    signal resetDefaultLocation

    // Moves offered to assistive technology; true when performed.
    function moveUp(position) {
        if (position < 1)
            return false;
        root.reorder(position, position - 1);
        return true;
    }

    function moveDown(position) {
        if (position >= root.count - 1)
            return false;
        root.reorder(position, position + 1);
        return true;
    }

    topMargin: 1
    bottomMargin: 1
    leftMargin: 1
    rightMargin: 1
    spacing: Theme.ItemTopBottomSpacing
    boundsBehavior: Flickable.DragOverBounds
    clip: true

    header: Column {
        width: root.width - 2
        topPadding: Theme.ItemTopBottomSpacing
        bottomPadding: Theme.ItemTopBottomSpacing
        spacing: Theme.ItemTopBottomSpacing

        InfoBox {
            objectName: "infoBox"
            text: root.infoTxt

            TextButton {
                objectName: "resetWaitLocation"
                visible: root.showResetDefaultLocationBtn
                height: 20
                padding: 0
                text: Strings.texts["reset_wait_location"] ?? ""
                onClicked: root.resetDefaultLocation()
            }
        }

        Label {
            objectName: "countLine"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: "#000000"
            font.pixelSize: MaterialDefaults.bodyLarge
            text: root.numTasks === 0 ? (Strings.texts["no_robot_tasks_to_do"] ?? "") : Strings.format(Strings.texts["total_robot_tasks_to_do"] ?? "", [root.numTasks])
        }

        ButtonWithIcon {
            objectName: "startNextTask"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.showStartNextTaskButton
            glyph: Icons.playArrow
            text: Strings.texts["start_next_task"] ?? ""
            color: Theme.DarkGreen
            isLoading: root.loadingStartNextTask
            onClicked: root.startNextTask()
        }
    }

    footer: Item {
        width: Theme.ItemTopBottomSpacing
        height: Theme.ItemTopBottomSpacing
    }

    delegate: Card {
        id: card

        required property int index
        required property var task
        required property string description
        required property string createdText
        required property string statusLabel
        required property string statusColour
        required property var countdown

        width: root.width - 2
        Accessible.role: Accessible.ListItem
        Accessible.name: card.description
        Accessible.description: (Strings.texts["move_up"] ?? "") + ", " + (Strings.texts["move_down"] ?? "")
        Accessible.onScrollUpAction: root.moveUp(card.index)
        Accessible.onScrollDownAction: root.moveDown(card.index)

        Row {
            width: card.width
            rightPadding: Theme.ContainerPaddingNormal
            topPadding: Theme.ContainerPaddingNormal
            bottomPadding: Theme.ContainerPaddingNormal
            spacing: Theme.ItemStartEndSpacing

            Item {
                width: 45
                height: 45
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: card.width - 45 - 40 - 2 * Theme.ItemStartEndSpacing - Theme.ContainerPaddingNormal
                spacing: Theme.ItemTopBottomSpacing

                Text {
                    width: parent.width
                    text: card.description
                    color: "#000000"
                    font.pixelSize: MaterialDefaults.bodyLarge
                    wrapMode: Text.Wrap
                }

                Text {
                    width: parent.width
                    text: card.createdText
                    color: "#000000"
                    font.pixelSize: MaterialDefaults.bodySmall
                }

                Status {
                    objectName: "statusPill"
                    text: card.statusLabel
                    color: Theme[card.statusColour]
                }

                Status {
                    objectName: "countdownPill"
                    visible: card.countdown !== null && card.countdown !== undefined
                    text: card.countdown ?? ""
                    color: Theme.DarkBlue
                }
            }

            IconButton {
                objectName: "deleteTask"
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                glyph: Icons.cancel
                iconSize: 40
                iconColor: Theme.Red
                onClicked: root.deleteRequested(card.task)
            }
        }
    }
}
