import QtQuick
import Tallyvane

// The quick-actions page: the grid of quick actions under the link band, pull to refresh, Edit (or Cancel
// and Save) in the top bar, and the dialogs of an action's steps, each shown while its state field says so.
// The dialogs with text fields or Controls lists are named by their files, so the page opens their types (and
// the Controls module) only on their first opening.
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

    LazyDialog {
        id: customerInfoSlot

        show: root.state.showCustomerInfoAlert
        source: "../dialogs/CustomerInfoAlert.qml"
        onLoaded: {
            const dialog = customerInfoSlot.item
            dialog.objectName = "customerInfoAlert"
            dialog.initialCustomerInfo = Qt.binding(() => root.state.initialCustomerInfo)
            dialog.customerInfoOptional = Qt.binding(() => root.intent === "DELIVER")
            dialog.pendingTask = Qt.binding(() => root.state.pendingTask)
            dialog.existingCustomerCount = Qt.binding(() => dialog.show ? root.vm.existingCustomerCount() : 0)
            dialog.dismiss.connect(() => root.vm.dismissAlerts())
            dialog.submit.connect(customerInfo => root.vm.onCustomerInfoSubmitted(customerInfo))
            dialog.selectExistingCustomer.connect(() => root.vm.onSelectExistingCustomer())
            dialog.show = Qt.binding(() => customerInfoSlot.shown)
        }
    }

    LazyDialog {
        id: locationSlot

        show: root.state.showLocationAlert
        source: "../dialogs/LocationAlert.qml"
        onLoaded: {
            const dialog = locationSlot.item
            dialog.objectName = "locationAlert"
            dialog.title = Qt.binding(() => root.state.locationAlertTitle)
            dialog.locations = Qt.binding(() => root.state.locations)
            dialog.highlightLocations = Qt.binding(() => root.state.highlightLocations)
            dialog.dismiss.connect(() => root.vm.dismissAlerts())
            dialog.locationSelected.connect(location => root.vm.onLocationSelected(location))
            dialog.show = Qt.binding(() => locationSlot.shown)
        }
    }

    LazyDialog {
        id: selectRouteSlot

        show: root.state.showSelectRouteAlert
        source: "../dialogs/SelectRouteAlert.qml"
        onLoaded: {
            const dialog = selectRouteSlot.item
            dialog.objectName = "selectRouteAlert"
            dialog.routes = Qt.binding(() => root.state.routes)
            dialog.dismiss.connect(() => root.vm.dismissAlerts())
            dialog.routeSelected.connect(route => root.vm.onRouteSelected(route))
            dialog.show = Qt.binding(() => selectRouteSlot.shown)
        }
    }

    LazyDialog {
        id: savingSlot

        show: root.state.showSavingAlert
        source: "../dialogs/LoadingAlert.qml"
        onLoaded: {
            const dialog = savingSlot.item
            dialog.objectName = "savingAlert"
            dialog.title = Qt.binding(() => Strings.texts["loading"] ?? "")
            dialog.hide.connect(() => root.vm.dismissAlerts())
            dialog.show = Qt.binding(() => savingSlot.shown)
        }
    }

    LazyDialog {
        id: successSlot

        show: root.state.successAlertMsg !== null && root.state.successAlertMsg !== undefined
        source: "../dialogs/SuccessAlert.qml"
        onLoaded: {
            const dialog = successSlot.item
            dialog.objectName = "successAlert"
            dialog.message = Qt.binding(() => DialogRules.valueOrNull(root.state.successAlertMsg))
            dialog.dismiss.connect(() => root.vm.onSuccessDismiss())
            dialog.show = Qt.binding(() => successSlot.shown)
        }
    }

    LazyDialog {
        id: errorSlot

        show: root.state.errorAlert !== null && root.state.errorAlert !== undefined
        source: "../dialogs/ErrorAlert.qml"
        onLoaded: {
            const dialog = errorSlot.item
            dialog.objectName = "errorAlert"
            dialog.retryAvailable = Qt.binding(() => root.state.retryAvailable)
            dialog.dismiss.connect(() => root.vm.dismissAlerts())
            dialog.retry.connect(() => root.vm.onRetry())
            dialog.errorMessage = Qt.binding(() => errorSlot.shown ? root.state.errorAlert : null)
        }
    }

    LazyDialog {
        id: manualInputSlot

        show: root.state.showKeyboardInputAlert
        source: "../dialogs/ManualInputAlert.qml"
        onLoaded: {
            const dialog = manualInputSlot.item
            dialog.objectName = "manualInputAlert"
            dialog.title = Qt.binding(() => root.state.manualInputAlertTitle)
            dialog.confirmButtonText = Qt.binding(() => Strings.texts["next"] ?? "")
            dialog.requireText = Qt.binding(() => root.state.isManualInputRequired)
            dialog.initialValue = Qt.binding(() => root.state.initialManualInputAlertText)
            dialog.autoFocus = Qt.binding(() => root.intent === "PICKUP_DELIVER"
                                          || root.intent === "MESSAGE_FROM_STAFF")
            dialog.dismiss.connect(() => root.vm.dismissAlerts())
            dialog.submit.connect(text => root.vm.onTextSubmitted(text))
            dialog.valueChange.connect(text => root.vm.onManualInputTextChanged(text))
            dialog.show = Qt.binding(() => manualInputSlot.shown)
        }
    }

    LazyDialog {
        id: routeExtrasSlot

        show: root.state.showRouteExtrasAlert
        source: "../dialogs/RouteExtrasAlert.qml"
        onLoaded: {
            const dialog = routeExtrasSlot.item
            dialog.objectName = "routeExtrasAlert"
            dialog.dismiss.connect(() => root.vm.dismissAlerts())
            dialog.submit.connect(routeExtras => root.vm.onRouteExtrasSubmitted(routeExtras))
            dialog.show = Qt.binding(() => routeExtrasSlot.shown)
        }
    }

    LazyDialog {
        id: standbyTimeSlot

        show: root.state.showStandbyTimeAlert
        source: "../dialogs/StandbyTimeAlert.qml"
        onLoaded: {
            const dialog = standbyTimeSlot.item
            dialog.objectName = "standbyTimeAlert"
            dialog.dismiss.connect(() => root.vm.dismissAlerts())
            dialog.next.connect(timeToWait => root.vm.onStandbyTimeConfirmed(timeToWait))
            dialog.show = Qt.binding(() => standbyTimeSlot.shown)
        }
    }

    LazyDialog {
        id: confirmSendRequestSlot

        show: root.state.showConfirmSendRequestAlert
        source: "../dialogs/ConfirmItemAlert.qml"
        onLoaded: {
            const dialog = confirmSendRequestSlot.item
            dialog.objectName = "confirmSendRequestAlert"
            dialog.actionName = Qt.binding(() => DialogRules.valueOrNull(root.state.confirmItemName))
            dialog.dismiss.connect(() => root.vm.dismissAlerts())
            dialog.confirm.connect(() => root.vm.onConfirmSendRequest())
            dialog.show = Qt.binding(() => confirmSendRequestSlot.shown)
        }
    }
}
