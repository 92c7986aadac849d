import QtQuick
import Tallyvane

// The pickup-and-delivery builder: the pickup location, one card per delivery (a tray each) with the add
// icon under them while a tray is free, the send button, and the dialogs the state opens: the location
// picker, the delete confirmation, the error (with retry) and the success.
BaseView {
    id: root

    required property CreatePickupAdapter vm

    readonly property var vmState: root.vm.state
    readonly property var deliveries: root.vmState.pickupDeliverArgs.deliveries
    // Read again each time the screen is shown, so a list changed in the quick-items editor shows.
    readonly property var quickItems: {
        root.vm.started;
        return root.vm.pickupDeliverQuickItems();
    }
    // Set by the add icon: the form scrolls to its bottom once the new card is laid out.
    property bool scrollToBottomPending: false

    title: Strings.texts["pickup_and_deliver"] ?? ""

    BetterToast {
        anchors.fill: parent
        source: root.vm
        type: "Error"
    }

    Column {
        anchors.fill: parent

        ZorvConnectionStateBadge {
            id: badge
        }

        ScreenScrollView {
            id: form

            objectName: "createPickupForm"
            width: parent.width
            height: parent.height - badge.height

            SelectValueButton {
                objectName: "pickupLocationButton"
                value: root.vmState.pickupLocation ? root.vmState.pickupLocation.name : null
                label: "Select pickup location"
                onClick: root.vm.showLocationAlert("PICKUP_LOCATION", null)
                onClear: root.vm.onClearPickupLocation()
            }

            Column {
                objectName: "deliveriesSection"
                width: parent.width
                spacing: Theme.ItemTopBottomSpacing

                Text {
                    text: "Deliveries"
                    font.pixelSize: MaterialDefaults.titleLarge
                    color: MaterialDefaults.contentOnSurface
                }

                Repeater {
                    model: root.vm.lists.deliveries

                    // A row per position; the card inside it is told its position and its delivery.
                    Item {
                        id: row

                        required property int index
                        required property var items
                        required property int trayIndex
                        required property var deliveryLocation
                        required property var customerName

                        objectName: "delivery" + row.index
                        width: parent.width
                        height: card.implicitHeight

                        DeliveryComposable {
                            id: card

                            width: parent.width
                            index: row.index
                            delivery: ({
                                    "items": row.items,
                                    "trayIndex": row.trayIndex,
                                    "deliveryLocation": row.deliveryLocation,
                                    "customerName": row.customerName
                                })
                            quickItems: root.quickItems
                            onSelectDeliveryLocation: position => root.vm.showLocationAlert("DELIVERY_LOCATION", position)
                            onDeliveryChange: (position, changed) => root.vm.onDeliveryChange(position, changed)
                            onDeleteDelivery: position => root.vm.onDelete(position)
                        }
                    }
                }

                Item {
                    objectName: "addDeliveryRow"
                    visible: root.deliveries.length < root.vm.numberOfTrays
                    width: parent.width
                    height: 50

                    IconButton {
                        objectName: "addDeliveryButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 50
                        height: 50
                        glyph: "\ue147" // add_circle
                        iconSize: 50
                        iconColor: Theme.DarkBlue
                        Accessible.name: Strings.texts["add"] ?? ""
                        onClicked: {
                            root.scrollToBottomPending = true;
                            root.vm.onAddDelivery();
                        }
                    }
                }
            }

            ActionButton {
                objectName: "sendButton"
                glyph: Icons.check
                text: Strings.texts["confirm"] ?? ""
                isLoading: root.vmState.confirmationLoading === true
                enabled: root.vmState.isConfirmEnabled === true
                onClicked: root.vm.sendRequest()
            }
        }
    }

    Connections {
        function onContentHeightChanged() {
            if (!root.scrollToBottomPending)
                return;
            root.scrollToBottomPending = false;
            scrollToBottom.to = Math.max(0, form.flickable.contentHeight - form.flickable.height);
            scrollToBottom.restart();
        }

        target: form.flickable
    }

    // No overshoot, as a critically damped spring.
    NumberAnimation {
        id: scrollToBottom

        target: form.flickable
        property: "contentY"
        duration: 250
        easing.type: Easing.OutCubic
    }

    LocationAlert {
        objectName: "locationAlert"
        show: root.vmState.showLocationAlert === true
        locations: root.vmState.locations
        highlightLocations: root.vmState.highlightLocations
        onDismiss: root.vm.onDismissAlerts()
        onLocationSelected: location => root.vm.onLocationSelected(location)
    }

    DeleteConfirmationAlert {
        objectName: "deleteAlert"
        show: root.vmState.showDeleteAlert === true
        // The position counted from 1, whatever the tray's own number.
        itemName: Strings.format(Strings.texts["tray"] ?? "", [root.vmState.selectedDeliveryIndex !== null && root.vmState.selectedDeliveryIndex !== undefined ? String(root.vmState.selectedDeliveryIndex + 1) : "-1"])
        onConfirm: root.vm.onConfirmDelete()
        onDismiss: root.vm.onDismissAlerts()
    }

    ErrorAlert {
        objectName: "errorAlert"
        errorMessage: root.vmState.errorAlert ?? null
        retryAvailable: true
        onDismiss: root.vm.onDismissAlerts()
        onRetry: root.vm.onRetry()
    }

    SuccessAlert {
        objectName: "successAlert"
        show: root.vmState.successAlertMsg !== null && root.vmState.successAlertMsg !== undefined
        message: root.vmState.successAlertMsg ?? ""
        onDismiss: root.vm.onSuccessDismiss()
    }
}
