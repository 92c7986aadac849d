import QtQuick
import Tallyvane

// Asks for a guest's name and count, or offers to take a customer from a pending staff task. The input
// stays while the dialog is hidden and only Next empties it; a changed `initialCustomerInfo` fills it. Next
// reports `dismiss`, then `submit` with the customer information; cancel reports `dismiss`; a tap outside
// or the back key reports `dismiss` only while nothing is typed. Each opening gives the name field the
// keyboard's focus, optional or not, so typing goes into it: through the focus sequence (and with it the
// on-screen keyboard) where the information is asked for and no name is there yet, else at once.
AlertFrame {
    id: root

    // A customer-information map, or null.
    property var initialCustomerInfo: null
    property bool customerInfoOptional: false
    // The pending request the action follows up, or null.
    property var pendingTask: null
    // The pending requests a customer can be taken from.
    property int existingCustomerCount: 0
    readonly property alias form: form

    signal dismiss
    signal submit(var customerInfo)
    signal selectExistingCustomer

    function syncFields() {
        if (nameField.text !== form.name)
            nameField.text = form.name;
        if (countField.text !== form.countText)
            countField.text = form.countText;
    }

    title: Strings.texts[root.customerInfoOptional ? "customer_info_optional" : "customer_info"] ?? ""
    showText: false
    confirmText: Strings.texts["next"] ?? ""
    confirmEnabled: form.canSubmit
    // Where the focus sequence does not focus the name (optional information, a name already there).
    initialFocusItem: root.customerInfoOptional || !DialogRules.isBlank(form.name) ? nameField : null
    onDismissRequested: {
        if (form.acceptsDismissRequest)
            root.dismiss();
    }
    onDismissClicked: root.dismiss()
    onConfirmClicked: {
        const customerInfo = form.next();
        root.dismiss();
        root.submit(customerInfo);
    }

    CustomerInfoFormState {
        id: form

        show: root.show
        customerInfoOptional: root.customerInfoOptional
        initialCustomerInfo: root.initialCustomerInfo
        onInputChanged: root.syncFields()
    }

    Item {
        readonly property bool offersExisting: !root.customerInfoOptional && root.existingCustomerCount > 0

        anchors.fill: parent
        implicitWidth: offersExisting ? 560 : 280
        implicitHeight: Math.max(fields.implicitHeight, existing.visible ? existing.implicitHeight : 0)

        FilledButton {
            id: existing

            objectName: "selectExistingCustomer"
            visible: parent.offersExisting
            // At its own height beside the fields: stretched to theirs, its round ends made a circle of it in
            // a narrow window and an oval in a wide one.
            anchors.verticalCenter: parent.verticalCenter
            width: visible ? (parent.width - divider.width) / 2 : 0
            text: Strings.format(Strings.texts["select_existing_customer_from_staff_tasks"] ?? "", [root.existingCustomerCount])
            contentItem: Text {
                text: existing.text
                font: existing.font
                color: existing.currentContentColor
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
            }
            onClicked: root.selectExistingCustomer()
        }

        Item {
            id: divider

            visible: existing.visible
            x: existing.width
            width: visible ? 2 * Theme.LargeItemStartEndSpacing + 1 : 0
            height: parent.height

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 1
                height: parent.height
                color: MaterialDefaults.outlineVariant
            }
        }

        Column {
            id: fields

            x: existing.width + divider.width
            width: parent.width - x
            spacing: Theme.ItemTopBottomSpacing

            Text {
                objectName: "customerHeader"
                visible: !root.customerInfoOptional
                width: parent.width
                text: Strings.texts[root.pendingTask ? "customer_info_to_fulfill_staff_action" : "fill_new_customer_info"] ?? ""
                color: "#000000"
                font.pixelSize: MaterialDefaults.bodyLarge
                wrapMode: Text.Wrap
            }

            FilledTextField {
                id: nameField

                objectName: "nameField"
                width: parent.width
                label: Strings.texts[root.customerInfoOptional ? "name" : "name_text_field"] ?? ""
                EnterKey.type: root.customerInfoOptional ? Qt.EnterKeyDone : Qt.EnterKeyNext
                onTextEdited: form.editName(text)
                onAccepted: {
                    if (!root.customerInfoOptional)
                        countField.forceActiveFocus();
                }
            }

            FilledTextField {
                id: countField

                objectName: "countField"
                visible: !root.customerInfoOptional
                width: parent.width
                label: Strings.texts["count_text_field"] ?? ""
                inputMethodHints: Qt.ImhDigitsOnly
                onTextEdited: {
                    form.editCount(text);
                    root.syncFields();
                }
            }
        }
    }

    FocusSequence {
        target: nameField
        active: form.focusName
    }
}
