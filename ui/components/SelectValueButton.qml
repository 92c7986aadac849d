import QtQuick
import QtQuick.Controls
import Tallyvane
import "../dialogs"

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

    signal click
    signal clear

    spacing: Theme.ItemTopBottomSpacing

    DeleteConfirmationAlert {
        show: root.showDeleteDialog
        itemName: root.displayText
        onConfirm: root.clear()
        onDismiss: root.showDeleteDialog = false
    }

    Row {
        spacing: Theme.ItemStartEndSpacing

        AbstractButton {
            id: valueButton

            objectName: "valueButton"
            anchors.verticalCenter: parent.verticalCenter
            implicitHeight: 40
            leftPadding: 24
            rightPadding: 24
            text: root.displayText
            background: Rectangle {
                radius: height / 2
                color: valueButton.pressed ? Qt.darker(Theme.DarkBlue, 1.15) : Theme.DarkBlue
            }
            contentItem: Row {
                spacing: Theme.ItemStartEndSpacing

                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "edit"
                    color: "#FFFFFF"
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: valueButton.text
                    color: "#FFFFFF"
                    font.pixelSize: 14
                    font.weight: Font.Medium
                }
            }
            onClicked: root.click()
        }

        AbstractButton {
            id: clearButton

            objectName: "clearButton"
            visible: root.hasValue
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 48
            implicitHeight: 48
            background: Rectangle {
                radius: width / 2
                color: clearButton.pressed ? "#1F000000" : "transparent"
            }
            contentItem: MaterialIcon {
                name: "clear"
                color: "#49454F"
            }
            onClicked: {
                if (root.requireDeleteConfirmation)
                    root.showDeleteDialog = true;
                else
                    root.clear();
            }
        }
    }
}
