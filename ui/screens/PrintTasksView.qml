import QtQuick
import Tallyvane

// The prints tab: the mode selector, the list of the mode shown (one list per mode, so each keeps its scroll
// position), pull to refresh, the delete confirmations, the print preview and the toasts.
BaseView {
    id: root

    required property PrintTasksAdapter vm

    readonly property var shown: root.vm.state
    readonly property string mode: root.shown.printTasksMode ?? "CurrentPrintTasks"
    readonly property var modeLooks: ({
                                          "CurrentPrintTasks": {
                                              "label": "current_print_tasks",
                                              "icon": "\ue8ad" // print
                                          },
                                          "OldPrintTasks": {
                                              "label": "previous_print_tasks",
                                              "icon": "\ue889" // history
                                          },
                                          "RemotePrints": {
                                              "label": "remote_prints",
                                              "icon": "\ue0cd" // phone
                                          }
                                      })
    readonly property var options: root.shown.segmentedButtonOptions ?? []
    readonly property PrintTasksList currentList: (root.mode === "CurrentPrintTasks" ? currentPrints
                                                   : root.mode === "OldPrintTasks" ? oldPrints : remotePrints).item as PrintTasksList

    // The list of one mode, made the first time its mode shows and kept from then on: a screen pays only for
    // the lists it shows, and a list keeps its scroll position while another mode shows.
    component ModeSlot: Loader {
        id: slot

        required property string printTasksMode
        required property string listName
        required property var rows
        readonly property bool shows: root.mode === slot.printTasksMode

        active: false
        visible: slot.shows
        onShowsChanged: {
            if (slot.shows)
                slot.active = true
        }
        Component.onCompleted: slot.active = slot.shows

        sourceComponent: Component {
            PrintTasksList {
                objectName: slot.listName
                printTasksMode: slot.printTasksMode
                model: slot.rows
                numTasks: root.shown.numTasks ?? 0
                printingEnabled: root.shown.printingEnabled ?? true
                printerConnected: root.shown.printerConnected ?? false
                showBuyPrinter: root.shown.showBuyPrinter ?? false
                noPrinterSetUp: root.shown.noPrinterSetUp ?? false
                onPrintTaskClicked: printTaskId => root.vm.onPrintTaskSelected(printTaskId)
                onDeleteClicked: printTaskId => root.vm.showDeleteAlert(printTaskId)
                onReprintClicked: printTaskId => root.vm.onReprint(printTaskId)
                onPrintingToggled: root.vm.togglePrintingEnabled()
                onDeleteAllClicked: root.vm.showDeleteAllAlert()
                onBuyPrinterConfirmed: root.vm.openBuyPrinterLink()
            }
        }
    }

    title: Strings.texts["title_print_tasks_view"] ?? ""
    hideBackButton: true
    actions: HomeMenu {}

    Column {
        anchors.fill: parent

        ZorvConnectionStateBadge {
            id: band
        }

        Item {
            width: parent.width
            height: parent.height - band.height

            Column {
                x: MaterialDefaults.readableMargin(parent.width, Theme.ContainerPaddingNormal)
                width: parent.width - 2 * x
                height: parent.height
                topPadding: Theme.ItemTopBottomSpacing
                spacing: Theme.ItemTopBottomSpacing

                SegmentedButtonRow {
                    id: modes

                    objectName: "modeSelector"
                    width: parent.width
                    model: root.options.map(option => Strings.texts[root.modeLooks[option].label] ?? "")
                    icons: root.options.map(option => root.modeLooks[option].icon)
                    currentIndex: root.options.indexOf(root.mode)
                    onActivated: index => root.vm.onPrintTasksModeChanged(root.options[index])
                }

                Item {
                    width: parent.width
                    height: parent.height - modes.height - parent.spacing - parent.topPadding

                    ModeSlot {
                        id: currentPrints

                        anchors.fill: parent
                        printTasksMode: "CurrentPrintTasks"
                        listName: "currentPrintTasksList"
                        rows: root.vm.lists.currentRows
                    }

                    ModeSlot {
                        id: oldPrints

                        anchors.fill: parent
                        printTasksMode: "OldPrintTasks"
                        listName: "oldPrintTasksList"
                        rows: root.vm.lists.oldRows
                    }

                    ModeSlot {
                        id: remotePrints

                        anchors.fill: parent
                        printTasksMode: "RemotePrints"
                        listName: "remotePrintsList"
                        rows: root.vm.lists.remoteRows
                    }

                    PullToRefresh {
                        anchors.fill: parent
                        flickable: root.currentList ? root.currentList.listView : null
                        refreshing: root.shown.refreshingData ?? false
                        onRefresh: root.vm.onRefresh()
                    }
                }
            }

            RefreshingIcon {
                objectName: "refreshingIcon"
                refreshing: root.shown.refreshingData ?? false
            }
        }
    }

    BetterToast {
        source: root.vm
        type: "Success"
    }

    BetterToast {
        source: root.vm
        type: "Error"
    }

    NotificationPermissionFlow {
        requests: root.vm
    }

    DeleteConfirmationAlert {
        objectName: "deleteAlert"
        show: (root.shown.showDeleteAlert ?? false) && root.shown.printTaskToDelete !== null
        itemName: root.shown.printTaskToDeleteText ?? null
        onDismiss: root.vm.dismissAlerts()
        onConfirm: root.vm.confirmDeleteAlert()
    }

    DeleteConfirmationAlert {
        objectName: "deleteAllAlert"
        show: (root.shown.showDeleteAllAlert ?? false)
        itemName: Strings.texts["all_current_print_tasks"] ?? ""
        onDismiss: root.vm.dismissAlerts()
        onConfirm: root.vm.confirmDeleteAllAlert()
    }

    // A download of its recording belongs to the recording's adapter (`vm.recording`) and goes on when the
    // dialog closes.
    PrintPreviewAlert {
        objectName: "printPreview"
        show: (root.shown.showPrintPreview ?? false) && root.shown.printPreviewCustomerRequest !== null
        requestNumber: root.shown.printPreviewRequestNumber ?? 0
        printTitle: root.shown.printPreviewTitle ?? ""
        configName: root.shown.printPreviewConfigName ?? null
        previewText: root.shown.printPreviewText ?? ""
        isLoading: root.shown.isPrintPreviewLoading ?? false
        recordingUrl: root.shown.recordingUrl ?? null
        recording: root.vm.recording ?? null
        onDismiss: root.vm.dismissAlerts()
    }
}
