import QtQuick
import Tallyvane

// Shows the value chosen for a field, or `label` while there is none, on a DarkBlue button (a tap reports
// `click`), with a clear button beside a non-blank value. Clearing reports `clear`, after a deletion
// confirmation when `requireDeleteConfirmation` is set.
Column {
    id: root

    // Null or blank: nothing is chosen.
    property var value: null
    property string label: Strings.texts["select_a_destination"] ?? ""
    property bool requireDeleteConfirmation: false
    property bool showDeleteDialog: false
    readonly property bool hasValue: value !== null && value !== undefined && !DialogRules.isBlank(String(value))
    readonly property string displayText: hasValue ? String(value) : label

    readonly property alias confirmation: confirmation

    signal click
    signal clear

    spacing: Theme.ItemTopBottomSpacing

    DeleteConfirmationAlert {
        id: confirmation

        show: root.showDeleteDialog
        itemName: root.displayText
        onConfirm: root.clear()
        onDismiss: root.showDeleteDialog = false
    }

    Row {
        spacing: Theme.ItemStartEndSpacing

        BlueButton {
            objectName: "valueButton"
            anchors.verticalCenter: parent.verticalCenter
            text: root.displayText
            onClicked: root.click()
        }

        IconButton {
            objectName: "clearButton"
            visible: root.hasValue
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue14c" // clear
            onClicked: {
                if (root.requireDeleteConfirmation)
                    root.showDeleteDialog = true;
                else
                    root.clear();
            }
        }
    }
}
