import QtQuick
import Tallyvane

// The pending-requests list, the first home tab: the count, one card per request, pull to refresh and the
// small spinner during each poll, the delete confirmation and the error dialog.
BaseView {
    id: root

    required property PendingTasksAdapter vm

    readonly property var vmState: root.vm.state
    // The pull-to-refresh indicator; the adapter reports when the fetch it started is over.
    property bool isRefreshing: false

    title: Strings.texts["title_pending_tasks_view"] ?? ""
    hideBackButton: true
    actions: HomeMenu {}

    Connections {
        function onRefreshCompleted() {
            root.isRefreshing = false
        }

        target: root.vm
    }

    BetterToast {
        anchors.fill: parent
        source: root.vm
        type: "Error"
    }

    NotificationPermissionFlow {
        requests: root.vm
    }

    Column {
        anchors.fill: parent

        ZorvConnectionStateBadge {
            id: badge

            objectName: "linkBand"
        }

        Item {
            width: parent.width
            height: parent.height - badge.height

            ListView {
                id: list

                objectName: "pendingTasksList"
                anchors.fill: parent
                // The cards scroll under the link band, never over it.
                clip: true
                anchors.leftMargin: MaterialDefaults.readableMargin(parent.width, Theme.ContainerPaddingNormal)
                anchors.rightMargin: MaterialDefaults.readableMargin(parent.width, Theme.ContainerPaddingNormal)
                spacing: Theme.ItemTopBottomSpacing
                model: root.vm.lists.rows

                header: Text {
                    objectName: "pendingTasksHeader"
                    width: ListView.view.width
                    topPadding: Theme.ItemTopBottomSpacing
                    bottomPadding: Theme.ItemTopBottomSpacing
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: MaterialDefaults.bodyMedium
                    color: MaterialDefaults.labelText
                    text: root.vmState.loadingPendingTasks
                          ? Strings.texts["loading_pending_tasks"] ?? ""
                          : root.vmState.numTasks !== 0
                            ? Strings.format(Strings.texts["total_pending_tasks_to_do"] ?? "", [root.vmState.numTasks])
                            : Strings.texts["no_pending_tasks_to_do"] ?? ""
                }

                delegate: PendingTaskComposable {
                    required property var model
                    required property int index

                    width: ListView.view.width
                    description: model.description
                    timeText: model.timeText
                    acknowledged: model.acknowledged
                    topSpace: index === 0 ? Theme.ItemTopBottomSpacing : 0
                    bottomSpace: index === ListView.view.count - 1 ? Theme.ContainerPaddingNormal : 0
                    onClicked: root.vm.openPendingTask(model.id)
                    onDeleteClicked: root.vm.showDeleteAlert(model.id)
                }
            }

            ListStartKeeper {
                view: list
            }

            PullToRefresh {
                anchors.fill: parent
                flickable: list
                refreshing: root.isRefreshing
                onRefresh: {
                    root.isRefreshing = true
                    root.vm.onRefresh()
                }
            }

            RefreshingIcon {
                objectName: "refreshingIcon"
                refreshing: root.vmState.refreshingData
            }
        }
    }

    DeleteConfirmationAlert {
        show: root.vmState.showDeleteAlert && (root.vmState.taskToDeleteDescription ?? null) !== null
        itemName: root.vmState.taskToDeleteDescription
        onConfirm: root.vm.confirmDeleteAlert()
        onDismiss: root.vm.dismissAlerts()
    }

    ErrorAlert {
        onDismiss: root.vm.dismissAlerts()
        errorMessage: root.vmState.errorAlert ?? null
    }
}
