import QtQuick
import QtQuick.Controls
import Tallyvane

// One robot's task queue: the link band and the task list with its header, pull to refresh, the small
// spinner while a fetch is in flight, error toasts, and the dialogs the state asks for (delete confirmation,
// error, reset confirmation, loading). Every control calls one action of the view model.
BaseView {
    id: root

    required property RobotTasksAdapter vm

    readonly property var state: root.vm.state
    // From a pull until the view model reports that refresh done.
    property bool isRefreshing: false

    title: (root.state.robot ? root.state.robot.name : (Strings.texts["robot"] ?? "")) + " " + (Strings.texts["tasks"] ?? "")

    Connections {
        function onRefreshCompleted() {
            root.isRefreshing = false;
        }

        target: root.vm
    }

    Column {
        anchors.fill: parent

        ZorvConnectionStateBadge {
            id: band

            objectName: "linkBand"
            width: parent.width
        }

        Item {
            width: parent.width
            height: parent.height - band.height

            RobotTasksReorderableList {
                id: list

                objectName: "taskList"
                anchors.fill: parent
                anchors.leftMargin: MaterialDefaults.readableMargin(parent.width, Theme.ContainerPaddingNormal)
                anchors.rightMargin: MaterialDefaults.readableMargin(parent.width, Theme.ContainerPaddingNormal)
                model: root.vm.lists.taskRows
                numTasks: root.state.numTasks
                loadingStartNextTask: root.state.loadingStartNextTask
                showStartNextTaskButton: root.state.showStartNextTaskButton
                infoTxt: root.state.infoTxt
                showResetDefaultLocationBtn: root.state.showResetDefaultLocationBtn
                // This screen sends no reorder anywhere: the queue keeps the robot server's order.
                onReorder: function (from, to) {}
                onDeleteRequested: function (task) {
                    root.vm.showDeleteAlert(task.id);
                }
                onStartNextTask: root.vm.startNextTask()
                onResetDefaultLocation: root.vm.resetDefaultLocation()
            }

            PullToRefresh {
                anchors.fill: parent
                flickable: list
                refreshing: root.isRefreshing
                onRefresh: {
                    root.isRefreshing = true;
                    root.vm.onRefresh();
                }
            }

            RefreshingIcon {
                objectName: "refreshingIcon"
                refreshing: root.state.refreshingData
            }
        }
    }

    BetterToast {
        source: root.vm
        type: "Error"
    }

    DeleteConfirmationAlert {
        objectName: "deleteConfirmation"
        show: root.state.showDeleteAlert && !!root.state.taskToDelete
        itemName: root.state.taskToDeleteDescription ?? ""
        onDismiss: root.vm.dismissAlerts()
        onConfirm: root.vm.confirmDeleteAlert()
    }

    ErrorAlert {
        errorMessage: root.state.errorAlert ?? null
        onDismiss: root.vm.dismissAlerts()
    }

    WarnAlert {
        objectName: "resetConfirmation"
        show: root.state.showWarnAlert
        title: Strings.texts["confirmation"] ?? ""
        message: Strings.texts["are_you_sure_you_want_to_reset_wait_location"] ?? ""
        confirmAction: function () {
            root.vm.confirmResetDefaultLocation();
        }
        onDismiss: root.vm.dismissAlerts()
    }

    LoadingAlert {
        show: root.state.showLoadingAlert
        title: Strings.texts["loading"] ?? ""
        onHide: root.vm.dismissAlerts()
    }
}
