import QtQuick
import Tallyvane

// The scrolling list of one prints mode: a header with the count, the hint and the printing controls (or the
// buy-printer button while no printer is connected), then one card per print. A card shows what its row
// holds; its action deletes in the current mode and reprints in the others. Each control only reports.
Item {
    id: root

    property int numTasks: 0
    // Keyed rows of the mode's prints (PrintTaskRow roles).
    property var model: null
    // A PrintTasksMode name.
    property string printTasksMode: "CurrentPrintTasks"
    property bool printingEnabled: true
    property bool printerConnected: false
    property bool showBuyPrinter: false
    property bool noPrinterSetUp: false
    readonly property alias listView: list
    // True while the buy-printer notice is open.
    property bool showBuyPrinterInfo: false

    signal printTaskClicked(string printTaskId)
    signal deleteClicked(string printTaskId)
    signal reprintClicked(string printTaskId)
    signal printingToggled
    signal deleteAllClicked
    signal buyPrinterConfirmed

    ListView {
        id: list

        objectName: "printTasksListView"
        anchors.fill: parent
        clip: true
        topMargin: 1
        leftMargin: 1
        rightMargin: 1
        bottomMargin: 1
        spacing: Theme.ItemTopBottomSpacing
        boundsBehavior: Flickable.DragOverBounds
        model: root.model

        header: Column {
            width: list.width - 2
            bottomPadding: Theme.ItemTopBottomSpacing

            Text {
                objectName: "countLine"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: MaterialDefaults.titleLarge
                color: MaterialDefaults.contentOnSurface
                wrapMode: Text.Wrap
                text: root.numTasks !== 0 ? (Strings.texts["total_print_tasks"] ?? "") + ": " + root.numTasks
                                          : Strings.texts["no_print_tasks"] ?? ""
            }

            InfoBox {
                width: parent.width

                Text {
                    width: parent.width
                    text: Strings.texts["print_tasks_hint"] ?? ""
                    font.pixelSize: MaterialDefaults.bodyLarge
                    color: Theme.SkyBlue
                    wrapMode: Text.Wrap
                }

                Text {
                    objectName: "noPrinterSetUp"
                    visible: root.noPrinterSetUp
                    width: parent.width
                    text: Strings.texts["no_printer_set_up"] ?? ""
                    font.pixelSize: MaterialDefaults.bodyLarge
                    color: MaterialDefaults.contentOnSurfaceVariant
                    wrapMode: Text.Wrap
                }

                Item {
                    visible: root.printerConnected
                    width: parent.width
                    height: printingSwitch.height

                    Text {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: Strings.texts["enable_prints"] ?? ""
                        color: MaterialDefaults.contentOnSurfaceVariant
                        font.pixelSize: MaterialDefaults.bodyLarge
                    }

                    StateSwitch {
                        id: printingSwitch

                        objectName: "printingSwitch"
                        anchors.right: parent.right
                        checked: root.printingEnabled
                        onCheckedChangeRequested: root.printingToggled()
                    }
                }

                TextButton {
                    objectName: "deleteAllButton"
                    visible: root.printerConnected && root.printTasksMode === "CurrentPrintTasks" && list.count > 0
                    height: 30
                    topPadding: 0
                    bottomPadding: 0
                    leftPadding: 0
                    rightPadding: 0
                    text: Strings.texts["delete_all_current_prints"] ?? ""
                    contentColor: Theme.Red
                    onClicked: root.deleteAllClicked()
                }

                FilledButton {
                    objectName: "buyPrinterButton"
                    visible: !root.printerConnected && root.showBuyPrinter
                    text: Strings.texts["buy_printer"] ?? ""
                    onClicked: root.showBuyPrinterInfo = true
                }
            }
        }

        // A plain rounded rectangle with a tap handler, and only the action the mode offers made: every card
        // a screen shows costs its items' time and memory.
        delegate: Rectangle {
            id: card

            required property string printTaskId
            required property var configName
            required property var requestNumber
            required property string title
            required property string summary
            required property var locationLine
            required property bool showStaffBadge
            required property string createdTime
            required property bool printed
            required property string printedLine
            required property bool reprintEnabled
            readonly property bool deletes: root.printTasksMode === "CurrentPrintTasks"
            readonly property bool reprints: !card.deletes && root.printerConnected

            x: 1
            width: list.width - 2
            height: details.height + 2 * Theme.ContainerPaddingNormal
            radius: MaterialDefaults.cardRadius
            color: MaterialDefaults.surfaceVariant
            // Tab reaches the card and Space opens the print; the focus from Tab shows as its outline.
            activeFocusOnTab: true
            border.width: card.activeFocus ? 2 : 0
            border.color: MaterialDefaults.primary
            Keys.onSpacePressed: root.printTaskClicked(card.printTaskId)

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: MaterialDefaults.contentOnSurface
                visible: tap.pressed
                opacity: MaterialDefaults.pressedOpacity
            }

            // Below the card's own controls: a button inside the card keeps its own taps.
            TapHandler {
                id: tap

                onTapped: root.printTaskClicked(card.printTaskId)
            }

            Column {
                id: details

                x: Theme.ContainerPaddingNormal
                y: Theme.ContainerPaddingNormal
                width: parent.width - 2 * Theme.ContainerPaddingNormal - (action.active ? action.width + Theme.ItemStartEndSpacing : 0)
                spacing: Theme.ItemTopBottomSpacing

                Text {
                    visible: card.configName !== null
                    width: parent.width
                    text: card.configName ?? ""
                    font.pixelSize: MaterialDefaults.bodySmall
                    color: MaterialDefaults.contentOnSurfaceVariant
                    wrapMode: Text.Wrap
                }

                Text {
                    visible: card.requestNumber !== null
                    text: card.requestNumber !== null ? String(card.requestNumber) : ""
                    font.pixelSize: MaterialDefaults.bodyLarge
                    color: MaterialDefaults.labelText
                }

                Text {
                    width: parent.width
                    text: card.title
                    font.pixelSize: MaterialDefaults.bodyLarge
                    color: MaterialDefaults.labelText
                    wrapMode: Text.Wrap
                }

                Text {
                    width: parent.width
                    text: card.summary
                    font.pixelSize: MaterialDefaults.bodyLarge
                    color: MaterialDefaults.labelText
                    wrapMode: Text.Wrap
                }

                Text {
                    visible: card.locationLine !== null
                    width: parent.width
                    text: card.locationLine ?? ""
                    font.pixelSize: MaterialDefaults.bodyLarge
                    color: MaterialDefaults.labelText
                    wrapMode: Text.Wrap
                }

                Status {
                    visible: card.showStaffBadge
                    text: Strings.texts["requires_staff"] ?? ""
                    color: Theme.Orange
                }

                Text {
                    text: card.createdTime
                    font.pixelSize: MaterialDefaults.bodySmall
                    color: MaterialDefaults.labelText
                }

                Row {
                    visible: card.printed || root.printerConnected
                    spacing: 5

                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "\ue8ad" // print
                        size: 20
                        color: card.printed ? MaterialDefaults.primary : Theme.Red
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.printedLine
                        font.pixelSize: MaterialDefaults.bodySmall
                        color: card.printed ? MaterialDefaults.primary : Theme.Red
                    }
                }
            }

            Loader {
                id: action

                anchors.right: parent.right
                anchors.rightMargin: Theme.ContainerPaddingNormal
                anchors.verticalCenter: parent.verticalCenter
                active: card.deletes || card.reprints
                sourceComponent: card.deletes ? deleteAction : reprintAction
            }

            Component {
                id: deleteAction

                IconButton {
                    objectName: "deleteButton"
                    width: 40
                    height: 40
                    glyph: "\ue5c9" // cancel
                    iconSize: 30
                    iconColor: Theme.Red
                    onClicked: root.deleteClicked(card.printTaskId)
                }
            }

            Component {
                id: reprintAction

                FilledButton {
                    objectName: "reprintButton"
                    enabled: card.reprintEnabled
                    spacing: Theme.ItemStartEndSpacing
                    text: Strings.texts["reprint"] ?? ""
                    leading: card.reprintEnabled ? null : spinner
                    onClicked: root.reprintClicked(card.printTaskId)
                }
            }

            Component {
                id: spinner

                LoadingIcon {
                    iconSize: "SMALL"
                    color: Theme.DarkGray
                }
            }
        }

        footer: Item {
            width: Theme.ItemTopBottomSpacing
            height: Theme.ItemTopBottomSpacing
        }
    }

    ListStartKeeper {
        view: list
    }

    InfoAlert {
        show: root.showBuyPrinter && root.showBuyPrinterInfo
        title: Strings.texts["buy_printer"] ?? ""
        message: Strings.texts["buy_printer_description"] ?? ""
        confirmButtonText: Strings.texts["buy_printer"] ?? ""
        onDismiss: root.showBuyPrinterInfo = false
        onConfirm: root.buyPrinterConfirmed()
    }
}
