import QtQuick
import Tallyvane

// The quick-actions page: the grid of quick actions under the link band, pull to refresh, Edit (or Cancel
// and Save) in the top bar, and the dialogs of an action's steps, each shown while its state field says so.
BaseView {
    id: root

    required property ViewModelAdapter vm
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

    LazyDialog {
        id: customerInfoSlot

        show: root.state.showCustomerInfoAlert

        sourceComponent: CustomerInfoAlert {
            id: customerInfoAlert

            objectName: "customerInfoAlert"
            show: customerInfoSlot.shown
            initialCustomerInfo: root.state.initialCustomerInfo
            customerInfoOptional: root.intent === "DELIVER"
            pendingTask: root.state.pendingTask
            existingCustomerCount: customerInfoAlert.show ? root.vm.existingCustomerCount() : 0
            onDismiss: root.vm.dismissAlerts()
            onSubmit: customerInfo => root.vm.onCustomerInfoSubmitted(customerInfo)
            onSelectExistingCustomer: root.vm.onSelectExistingCustomer()
        }
    }

    LazyDialog {
        id: locationSlot

        show: root.state.showLocationAlert

        sourceComponent: LocationAlert {
            objectName: "locationAlert"
            show: locationSlot.shown
            title: root.state.locationAlertTitle
            locations: root.state.locations
            highlightLocations: root.state.highlightLocations
            onDismiss: root.vm.dismissAlerts()
            onLocationSelected: location => root.vm.onLocationSelected(location)
        }
    }

    LazyDialog {
        id: selectRouteSlot

        show: root.state.showSelectRouteAlert

        sourceComponent: SelectRouteAlert {
            objectName: "selectRouteAlert"
            show: selectRouteSlot.shown
            routes: root.state.routes
            onDismiss: root.vm.dismissAlerts()
            onRouteSelected: route => root.vm.onRouteSelected(route)
        }
    }

    LazyDialog {
        id: savingSlot

        show: root.state.showSavingAlert

        sourceComponent: LoadingAlert {
            objectName: "savingAlert"
            show: savingSlot.shown
            title: Strings.texts["loading"] ?? ""
            onHide: root.vm.dismissAlerts()
        }
    }

    LazyDialog {
        id: successSlot

        show: root.state.successAlertMsg !== null && root.state.successAlertMsg !== undefined

        sourceComponent: SuccessAlert {
            objectName: "successAlert"
            show: successSlot.shown
            message: DialogRules.valueOrNull(root.state.successAlertMsg)
            onDismiss: root.vm.onSuccessDismiss()
        }
    }

    LazyDialog {
        id: errorSlot

        show: root.state.errorAlert !== null && root.state.errorAlert !== undefined

        sourceComponent: ErrorAlert {
            objectName: "errorAlert"
            errorMessage: errorSlot.shown ? root.state.errorAlert : null
            retryAvailable: true
            onDismiss: root.vm.dismissAlerts()
            onRetry: root.vm.onRetry()
        }
    }

    LazyDialog {
        id: manualInputSlot

        show: root.state.showKeyboardInputAlert

        sourceComponent: ManualInputAlert {
            objectName: "manualInputAlert"
            show: manualInputSlot.shown
            title: root.state.manualInputAlertTitle
            confirmButtonText: Strings.texts["next"] ?? ""
            requireText: root.state.isManualInputRequired
            initialValue: root.state.initialManualInputAlertText
            autoFocus: root.intent === "PICKUP_DELIVER" || root.intent === "MESSAGE_FROM_STAFF"
            onDismiss: root.vm.dismissAlerts()
            onSubmit: text => root.vm.onTextSubmitted(text)
            onValueChange: text => root.vm.onManualInputTextChanged(text)
        }
    }

    LazyDialog {
        id: routeExtrasSlot

        show: root.state.showRouteExtrasAlert

        sourceComponent: RouteExtrasAlert {
            objectName: "routeExtrasAlert"
            show: routeExtrasSlot.shown
            onDismiss: root.vm.dismissAlerts()
            onSubmit: routeExtras => root.vm.onRouteExtrasSubmitted(routeExtras)
        }
    }

    LazyDialog {
        id: standbyTimeSlot

        show: root.state.showStandbyTimeAlert

        sourceComponent: StandbyTimeAlert {
            objectName: "standbyTimeAlert"
            show: standbyTimeSlot.shown
            onDismiss: root.vm.dismissAlerts()
            onNext: timeToWait => root.vm.onStandbyTimeConfirmed(timeToWait)
        }
    }

    LazyDialog {
        id: confirmSendRequestSlot

        show: root.state.showConfirmSendRequestAlert

        sourceComponent: ConfirmItemAlert {
            objectName: "confirmSendRequestAlert"
            show: confirmSendRequestSlot.shown
            actionName: DialogRules.valueOrNull(root.state.confirmItemName)
            onDismiss: root.vm.dismissAlerts()
            onConfirm: root.vm.onConfirmSendRequest()
        }
    }
}
