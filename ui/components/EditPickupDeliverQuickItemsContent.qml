import QtQuick
import QtQuick.Controls
import Tallyvane

// The quick-items editor as drawn: the link band, the new-item field with its Add button, the header with
// the count and the items as reorderable cards (drag handle, the row's own text field, delete), the Save
// button in the top bar, and the saving, error, delete and leave-without-saving dialogs. It owns only what
// is typed: the new-item text and its error, each row's text (taken from its item once, when the row is
// first built, and kept across moves), and whether the leave question is open. Everything else is reported.
BaseView {
    id: root

    // The editor's state: pickupDeliverQuickItems ([{id, value, error}]), itemCount, showSavingAlert,
    // errorAlert, showDeleteAlert and itemToDelete.
    property var editorState: ({})
    // Asked on back: true opens the leave-without-saving question instead of leaving.
    property var shouldShowLeaveConfirmation: function () {
        return false;
    }
    // The toasts' source (an adapter), or null.
    property QtObject toastSource: null
    readonly property var items: root.editorState.pickupDeliverQuickItems ?? []
    readonly property int itemCount: root.editorState.itemCount ?? 0
    readonly property int characterLimit: 100
    readonly property int itemLimit: 20
    readonly property var itemToDeleteName: {
        const index = root.editorState.itemToDelete ?? -1;
        return index >= 0 && index < root.items.length ? root.items[index].value : null;
    }
    property bool showLeaveAlert: false
    property var newItemError: null
    readonly property alias newItemText: newItemField.text

    signal save
    // One debounced step back.
    signal leave
    signal dismissAlerts
    // A trimmed, non-blank text to put first.
    signal addItem(string text)
    signal itemEdited(var id, string value)
    // List positions: the header is 0, the first item 1.
    signal moveItem(int from, int to)
    signal deleteItem(int index)
    signal confirmDeleteAlert
    // "START", "MOVE" or "END".
    signal hapticFeedback(string type)

    function goBack() {
        if (root.shouldShowLeaveConfirmation.call(root))
            root.showLeaveAlert = true;
        else
            root.leave();
    }

    function tapAdd() {
        const text = DialogRules.trim(newItemField.text);
        if (DialogRules.isBlank(text)) {
            root.newItemError = Strings.texts["cannot_be_blank"] ?? "";
            return;
        }
        root.addItem(text);
        newItemField.text = "";
        root.newItemError = null;
    }

    // An animated scroll to the header.
    function scrollToHeader() {
        if (root.items.length === 0)
            return;
        const view = itemList.view;
        const from = view.contentY;
        view.positionViewAtBeginning();
        const to = view.contentY;
        view.contentY = from;
        scroll.stop();
        scroll.from = from;
        scroll.to = to;
        scroll.start();
    }

    title: Strings.texts["edit_quick_items"] ?? ""
    backAction: root.goBack
    actions: FilledButton {
        objectName: "saveButton"
        color: "transparent"
        contentColor: "#000000"
        text: Strings.texts["save"] ?? ""
        onClicked: root.save()
    }

    onItemCountChanged: root.scrollToHeader()
    Component.onCompleted: root.scrollToHeader()

    Column {
        anchors.fill: parent

        ZorvConnectionStateBadge {
            id: band

            width: parent.width
        }

        Rectangle {
            width: parent.width
            height: parent.height - band.height
            color: "#FFFFFF"

            // The field and the list keep to the readable width, centred in a wide window.
            Item {
                id: inputRow

                x: MaterialDefaults.readableMargin(parent.width, 0)
                width: parent.width - 2 * x
                height: inputColumn.height + 16

                Column {
                    id: inputColumn

                    x: 8
                    y: 8
                    width: parent.width - 16 - addButton.width - 8

                    EditorField {
                        id: newItemField

                        objectName: "newItemField"
                        width: parent.width
                        inError: root.newItemError !== null
                        label: Strings.texts["enter_new_item"] ?? ""
                        onTextEdited: {
                            if (length > root.characterLimit)
                                text = DialogRules.limitLength(text, root.characterLimit);
                            if (!DialogRules.isBlank(text))
                                root.newItemError = null;
                        }
                    }

                    SupportingLine {
                        objectName: "newItemSupportingLine"
                        width: parent.width
                        error: root.newItemError
                        count: newItemField.length
                    }
                }

                FilledButton {
                    id: addButton

                    objectName: "addButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: inputColumn.verticalCenter
                    text: Strings.texts["add"] ?? ""
                    enabled: !DialogRules.isBlank(newItemField.text) && root.items.length < root.itemLimit
                    onClicked: root.tapAdd()
                }
            }

            ReorderableList {
                id: itemList

                objectName: "itemList"
                anchors.top: inputRow.bottom
                anchors.bottom: parent.bottom
                x: inputRow.x
                width: inputRow.width
                padding: 1
                spacing: 8
                items: root.items
                keyOf: function (record) {
                    return record.id;
                }
                header: Text {
                    objectName: "itemsHeader"
                    leftPadding: 8
                    rightPadding: 8
                    bottomPadding: 8
                    text: (Strings.texts["items"] ?? "") + ": " + root.itemCount + "/" + root.itemLimit
                    font.pixelSize: MaterialDefaults.bodyLarge
                    color: MaterialDefaults.contentOnSurface
                }
                cellDelegate: rowComponent
                onMoveRequested: (from, to) => {
                    root.moveItem(from, to);
                    root.hapticFeedback("MOVE");
                }
                onDragStarted: root.hapticFeedback("START")
                onDragEnded: root.hapticFeedback("END")
            }

            NumberAnimation {
                id: scroll

                target: itemList.view
                property: "contentY"
                duration: 300
                easing.type: Easing.OutCubic
            }
        }
    }

    Component {
        id: rowComponent

        Item {
            id: row

            property Item cell
            property var modelData: ({})
            property int index: -1
            // Set once from the item, then only by typing in this row.
            property bool textTaken: false

            objectName: "row:" + (row.modelData.id ?? "")
            implicitHeight: card.height

            onModelDataChanged: {
                if (row.textTaken || row.modelData.value === undefined)
                    return;
                row.textTaken = true;
                rowField.text = row.modelData.value;
                rowField.cursorPosition = 0;
            }

            Card {
                id: card

                x: 8
                width: parent.width - 16
                height: rowContent.height + 16

                Item {
                    id: rowContent

                    x: 8
                    y: 8
                    width: parent.width - 16
                    height: Math.max(handle.height, rowColumn.height)

                    ReorderHandle {
                        id: handle

                        objectName: "dragHandle"
                        anchors.verticalCenter: parent.verticalCenter
                        cell: row.cell
                        grid: itemList
                        width: MaterialDefaults.iconButtonSize
                        height: MaterialDefaults.iconButtonSize
                        Accessible.ignored: true

                        MaterialIcon {
                            anchors.centerIn: parent
                            glyph: "\ue25d" // drag_handle
                            color: "#000000"
                        }
                    }

                    Column {
                        id: rowColumn

                        x: handle.width
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - handle.width - deleteButton.width

                        EditorField {
                            id: rowField

                            objectName: "rowField"
                            width: parent.width
                            inError: row.modelData.error !== null && row.modelData.error !== undefined
                            onTextEdited: {
                                if (length > root.characterLimit)
                                    text = DialogRules.limitLength(text, root.characterLimit);
                                root.itemEdited(row.modelData.id, text);
                            }
                        }

                        SupportingLine {
                            objectName: "rowSupportingLine"
                            width: parent.width
                            error: row.modelData.error ?? null
                            count: rowField.length
                        }
                    }

                    IconButton {
                        id: deleteButton

                        objectName: "deleteButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: Icons.deleteForever
                        iconColor: "#FF0000"
                        Accessible.name: Strings.texts["delete"] ?? ""
                        onClicked: root.deleteItem(row.index)
                    }
                }
            }
        }
    }

    // A field whose underline turns red while it is in error.
    component EditorField: FilledTextField {
        id: field

        property bool inError: false

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 2
            color: "#FF0000"
            visible: field.inError
        }
    }

    // Under a field: its error in red, else its character count in grey.
    component SupportingLine: Text {
        property var error: null
        property int count: 0
        readonly property bool hasError: error !== null && error !== undefined

        rightPadding: 2
        horizontalAlignment: Text.AlignRight
        font.pixelSize: MaterialDefaults.bodySmall
        color: hasError ? "#FF0000" : "#888888"
        text: hasError ? String(error) : Strings.format(Strings.texts["characters_limit_100"] ?? "", [count])
    }

    BetterToast {
        source: root.toastSource
        type: "Error"
    }

    LoadingAlert {
        objectName: "savingAlert"
        show: root.editorState.showSavingAlert ?? false
        onHide: root.dismissAlerts()
    }

    ErrorAlert {
        objectName: "errorAlert"
        errorMessage: root.editorState.errorAlert ?? null
        onDismiss: root.dismissAlerts()
    }

    DeleteConfirmationAlert {
        objectName: "deleteConfirmation"
        show: root.editorState.showDeleteAlert ?? false
        itemName: root.itemToDeleteName
        onDismiss: root.dismissAlerts()
        onConfirm: root.confirmDeleteAlert()
    }

    ExitWithoutSavingAlert {
        objectName: "leaveConfirmation"
        show: root.showLeaveAlert
        exitAction: function () {
            root.leave();
        }
        onDismiss: root.showLeaveAlert = false
        onSave: root.save()
    }
}
