import QtQuick
import Tallyvane

// The quick-actions page: the grid of quick actions under the link band, pull to refresh, Edit (or Cancel
// and Save) in the top bar, and the dialogs of an action's steps, each shown while its state field says so.
BaseView {
    id: root

    required property QuickActionsAdapter vm
    readonly property var state: root.vm.state
    readonly property string intent: root.state.taskActionIntent ?? ""
    // The pull's own flag: set by the pull, cleared when the view model's refresh ends.
    property bool refreshing: false

    title: Strings.texts["quick_actions"] ?? ""
    hideBackButton: true
    actions: Row {
        spacing: 0

        TextButton {
            objectName: "editButton"
            visible: !root.state.editing
            anchors.verticalCenter: parent.verticalCenter
            contentColor: "#000000"
            text: Strings.texts["edit"] ?? ""
            onClicked: root.vm.startEdit()
        }

        TextButton {
            objectName: "cancelEditButton"
            visible: root.state.editing
            anchors.verticalCenter: parent.verticalCenter
            contentColor: "#000000"
            text: Strings.texts["cancel"] ?? ""
            onClicked: root.vm.cancelEdit()
        }

        TextButton {
            objectName: "saveEditButton"
            visible: root.state.editing
            anchors.verticalCenter: parent.verticalCenter
            contentColor: "#000000"
            text: Strings.texts["save"] ?? ""
            onClicked: root.vm.saveEdit()
        }

        HomeMenu {
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Connections {
        function onRefreshEnded() {
            root.refreshing = false;
        }

        target: root.vm
    }

    BetterToast {
        source: root.vm
        type: "Error"
    }

    Column {
        anchors.fill: parent

        ZorvConnectionStateBadge {
            id: band
        }

        SimpleReorderableLazyVerticalGridScreen {
            id: grid

            objectName: "quickActionsGrid"
            width: parent.width
            height: parent.height - band.height
            items: root.state.quickActionItems
            editing: root.state.editing
            showHidden: root.state.showHidden
            initialSelectedFilter: root.state.initialSelectedFilter
            onListUpdated: list => root.vm.onListUpdated(list)
            onShowHiddenItems: root.vm.showHiddenItems()
            onQuickActionClicked: type => root.vm.onQuickActionClicked(type)
            onHapticFeedback: type => root.vm.performHapticFeedback(type)

            PullToRefresh {
                anchors.fill: parent
                flickable: grid.grid.view
                refreshing: root.refreshing
                onRefresh: {
                    root.refreshing = true;
                    root.vm.onRefresh();
                }
            }
        }
    }

    CustomerInfoAlert {
        objectName: "customerInfoAlert"
        show: root.state.showCustomerInfoAlert
        initialCustomerInfo: root.state.initialCustomerInfo
        customerInfoOptional: root.intent === "DELIVER"
        pendingTask: root.state.pendingTask
        existingCustomerCount: root.vm.existingCustomerCount()
        onDismiss: root.vm.dismissAlerts()
        onSubmit: customerInfo => root.vm.onCustomerInfoSubmitted(customerInfo)
        onSelectExistingCustomer: root.vm.onSelectExistingCustomer()
    }

    LocationAlert {
        objectName: "locationAlert"
        show: root.state.showLocationAlert
        title: root.state.locationAlertTitle
        locations: root.state.locations
        highlightLocations: root.state.highlightLocations
        onDismiss: root.vm.dismissAlerts()
        onLocationSelected: location => root.vm.onLocationSelected(location)
    }

    SelectRouteAlert {
        objectName: "selectRouteAlert"
        show: root.state.showSelectRouteAlert
        routes: root.state.routes
        onDismiss: root.vm.dismissAlerts()
        onRouteSelected: route => root.vm.onRouteSelected(route)
    }

    LoadingAlert {
        objectName: "savingAlert"
        show: root.state.showSavingAlert
        title: Strings.texts["loading"] ?? ""
        onHide: root.vm.dismissAlerts()
    }

    SuccessAlert {
        objectName: "successAlert"
        show: root.state.successAlertMsg !== null && root.state.successAlertMsg !== undefined
        message: DialogRules.valueOrNull(root.state.successAlertMsg)
        onDismiss: root.vm.onSuccessDismiss()
    }

    ErrorAlert {
        objectName: "errorAlert"
        retryAvailable: root.state.retryAvailable
        onDismiss: root.vm.dismissAlerts()
        onRetry: root.vm.onRetry()
        errorMessage: root.state.errorAlert
    }

    ManualInputAlert {
        objectName: "manualInputAlert"
        show: root.state.showKeyboardInputAlert
        title: root.state.manualInputAlertTitle
        confirmButtonText: Strings.texts["next"] ?? ""
        requireText: root.state.isManualInputRequired
        initialValue: root.state.initialManualInputAlertText
        autoFocus: root.intent === "PICKUP_DELIVER" || root.intent === "MESSAGE_FROM_STAFF"
        onDismiss: root.vm.dismissAlerts()
        onSubmit: text => root.vm.onTextSubmitted(text)
        onValueChange: text => root.vm.onManualInputTextChanged(text)
    }

    RouteExtrasAlert {
        objectName: "routeExtrasAlert"
        show: root.state.showRouteExtrasAlert
        onDismiss: root.vm.dismissAlerts()
        onSubmit: routeExtras => root.vm.onRouteExtrasSubmitted(routeExtras)
    }

    StandbyTimeAlert {
        objectName: "standbyTimeAlert"
        show: root.state.showStandbyTimeAlert
        onDismiss: root.vm.dismissAlerts()
        onNext: timeToWait => root.vm.onStandbyTimeConfirmed(timeToWait)
    }

    ConfirmItemAlert {
        objectName: "confirmSendRequestAlert"
        show: root.state.showConfirmSendRequestAlert
        actionName: DialogRules.valueOrNull(root.state.confirmItemName)
        onDismiss: root.vm.dismissAlerts()
        onConfirm: root.vm.onConfirmSendRequest()
    }
}
