import QtQuick
import QtQuick.Controls
import Tallyvane

// One pending request: the delete action in the top bar, the link band, the request's body in a scroll view
// and the six dialogs its state opens.
BaseView {
    id: root

    required property PendingTaskAdapter vm

    readonly property var vmState: root.vm.state
    readonly property var detail: root.vmState.detail

    title: Strings.texts["title_pending_task_view"] ?? ""
    actions: [
        TextButton {
            objectName: "topBarDeleteButton"
            text: Strings.texts["delete"] ?? ""
            contentColor: Theme.Red
            onClicked: root.vm.showDeleteAlert()
        }
    ]

    BetterToast {
        anchors.fill: parent
        source: root.vm
        type: "Error"
    }

    BetterToast {
        anchors.fill: parent
        source: root.vm
        type: "Success"
    }

    Column {
        anchors.fill: parent

        ZorvConnectionStateBadge {
            id: badge

            objectName: "linkBand"
        }

        ScreenScrollView {
            objectName: "pendingTaskScroll"
            width: parent.width
            height: parent.height - badge.height

            PendingTaskDetailBody {
                objectName: "pendingTaskDetailBody"
                width: parent.width
                taskState: root.vmState
                onRepeatClicked: root.vm.onRepeatAction()
                onSpecialActionClicked: root.vm.onSpecialAction()
                onTakeActionClicked: root.vm.takeAction()
                onAcknowledgeClicked: root.vm.acknowledgePendingTask()
                onAcknowledgeAndDeleteClicked: root.vm.showDeleteAlert()
                onCopyNameClicked: root.vm.copyName()
                onTranslationModeSelected: mode => root.vm.onTranslationMode(mode)
            }
        }
    }

    DeleteConfirmationAlert {
        objectName: "deleteAlert"
        show: root.vmState.showDeleteAlert === true
        itemName: Strings.texts["this_pending_task"] ?? ""
        onConfirm: root.vm.confirmDeleteAlert()
        onDismiss: root.vm.dismissAlerts()
    }

    ErrorAlert {
        objectName: "errorAlert"
        errorMessage: root.vmState.errorAlert ?? null
        onDismiss: root.vm.dismissAlerts()
    }

    LoadingAlert {
        objectName: "loadingAlert"
        show: root.vmState.showLoadingAlert === true
        title: Strings.texts["loading"] ?? ""
        onHide: root.vm.dismissAlerts()
    }

    LocationAlert {
        objectName: "locationAlert"
        show: root.vmState.showLocationAlert === true
        locations: root.vmState.locations ?? []
        onDismiss: root.vm.dismissAlerts()
        onLocationSelected: location => root.vm.onLocationSelected(location.name)
    }

    ConfirmItemAlert {
        objectName: "confirmItemAlert"
        show: root.vmState.showConfirmSendRequestAlert === true
        actionName: root.detail.confirmActionText ?? ""
        onConfirm: root.vm.onConfirmSpecialAction()
        onDismiss: root.vm.dismissAlerts()
    }

    SuccessAlert {
        objectName: "successAlert"
        show: (root.vmState.successAlertMsg ?? null) !== null
        message: root.detail.successText ?? ""
        dismissible: false
        onDismiss: root.vm.finishSuccess()
    }
}
