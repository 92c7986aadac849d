import QtQuick
import QtQuick.Controls
import Tallyvane

// One delivery of the pickup builder, one robot tray: its location, its items and the guest's name, in a
// framed card with the tray badge over its top-start corner and the delete icon in its top-end corner. It
// keeps nothing of its own: every edit is reported at once as a changed copy of `delivery`, with `index`.
Item {
    id: root

    // The delivery's position in the builder's list.
    property int index: 0
    // {items: {translateForCustomer, translateForStaff, translateToEnglish}, trayIndex, deliveryLocation:
    // {name, type, buttons}, customerName (null when absent)}.
    property var delivery: ({})
    // The saved quick items the items input offers.
    property var quickItems: []
    // The navigation the items input opens the quick-items editor in.
    property var navigation: Navigation
    readonly property int nameLimit: 100
    readonly property string shownCustomerName: DialogRules.limitLength(root.delivery.customerName ?? "", root.nameLimit)

    signal selectDeliveryLocation(int index)
    signal deliveryChange(int index, var delivery)
    signal deleteDelivery(int index)

    // The delivery with `fields` replaced; everything else, the tray number included, as it was given.
    function changedCopy(fields) {
        return Object.assign({}, root.delivery, fields);
    }

    implicitHeight: frame.y + frame.height

    Rectangle {
        id: frame

        objectName: "deliveryFrame"
        y: 20
        width: root.width
        height: column.y + column.height + 8
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: "#444444"

        Column {
            id: column

            x: 8
            y: 28
            width: frame.width - 16
            spacing: Theme.ItemTopBottomSpacing

            SelectValueButton {
                objectName: "deliveryLocationButton"
                value: root.delivery.deliveryLocation ? root.delivery.deliveryLocation.name : null
                label: "Select delivery location"
                onClick: root.selectDeliveryLocation(root.index)
                onClear: root.deliveryChange(root.index, root.changedCopy({
                    "deliveryLocation": {
                        "name": "",
                        "type": "OTHER",
                        "buttons": ""
                    }
                }))
            }

            ManualInputContent {
                objectName: "itemsInput"
                width: column.width
                value: root.delivery.items ? root.delivery.items.translateForStaff : ""
                quickItems: root.quickItems
                allowLineBreaks: true
                navigation: root.navigation
                onValueChange: text => root.deliveryChange(root.index, root.changedCopy({
                    "items": {
                        "translateForCustomer": text,
                        "translateForStaff": text,
                        "translateToEnglish": text
                    }
                }))
            }

            TextField {
                id: nameField

                objectName: "customerNameField"
                width: column.width
                font.pixelSize: MaterialDefaults.titleLarge
                color: MaterialDefaults.contentOnSurface
                selectByMouse: true
                EnterKey.type: Qt.EnterKeyDone
                topInset: 8
                topPadding: 24
                bottomPadding: 12
                leftPadding: 16
                rightPadding: 16
                Component.onCompleted: {
                    text = root.shownCustomerName;
                    cursorPosition = 0;
                }
                // The cut keeps whole characters: a pair of UTF-16 units is never split at the limit.
                onTextEdited: {
                    const cut = DialogRules.limitLength(text, root.nameLimit);
                    if (cut !== text)
                        text = cut;
                    root.deliveryChange(root.index, root.changedCopy({
                        "customerName": cut
                    }));
                }

                Connections {
                    function onShownCustomerNameChanged() {
                        if (nameField.text !== root.shownCustomerName)
                            nameField.text = root.shownCustomerName;
                    }

                    target: root
                }

                background: Rectangle {
                    implicitHeight: 64
                    radius: 4
                    color: "transparent"
                    border.width: nameField.activeFocus ? 2 : 1
                    border.color: nameField.activeFocus ? MaterialDefaults.primary : "#79747E"

                    Label {
                        id: floatingLabel
                        objectName: "fieldLabel"
                        readonly property bool floating: nameField.activeFocus || nameField.length > 0

                        x: 12
                        y: floating ? -height / 2 : (parent.height - height) / 2
                        leftPadding: 4
                        rightPadding: 4
                        text: Strings.texts["customer_name_optional"] ?? ""
                        font.pixelSize: floating ? 12 : MaterialDefaults.bodyLarge
                        color: nameField.activeFocus ? MaterialDefaults.primary : "#49454F"
                        background: Rectangle {
                            color: "white"
                            visible: floatingLabel.floating
                        }
                    }
                }
            }

            Text {
                objectName: "customerNameCounter"
                width: column.width
                rightPadding: 16
                horizontalAlignment: Text.AlignRight
                text: nameField.length + "/" + root.nameLimit
                color: "#49454F"
                font.pixelSize: 12
            }
        }

        IconButton {
            objectName: "deleteDeliveryButton"
            anchors.top: parent.top
            anchors.right: parent.right
            glyph: Icons.deleteForever
            iconColor: Theme.Red
            onClicked: root.deleteDelivery(root.index)
        }
    }

    Rectangle {
        objectName: "trayBadge"
        x: -5
        height: 45
        width: trayText.implicitWidth + 30
        radius: height / 2
        color: Theme.DarkBlue

        Text {
            id: trayText

            objectName: "trayBadgeText"
            anchors.centerIn: parent
            text: (Strings.texts["tray_prefix"] ?? "") + " " + root.delivery.trayIndex
            color: "white"
            font.pixelSize: MaterialDefaults.titleMedium
        }
    }
}
