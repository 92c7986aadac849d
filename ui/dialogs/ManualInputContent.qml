import QtQuick
import QtQuick.Controls
import Tallyvane

// The manual-input area: an optional row of quick items (a tap adds the item or counts it up) ending with
// the button to the quick-items editor, over a tall text field with its "n/max" counter. Typing never leaves
// more than `maxLength` UTF-16 units; a quick-item tap may. Every change of the text is reported through
// `valueChange`; a `value` set from outside replaces the text without a report.
Column {
    id: root

    // Absent (null): the field keeps its own text.
    property var value: null
    // The text field takes input while true; the quick items stay usable.
    property bool inputEnabled: true
    property int maxLength: 300
    // Absent (null): no quick-item row; an empty list shows the edit button alone.
    property var quickItems: null
    property bool allowLineBreaks: false
    // The navigation the edit button opens the quick-items editor in.
    property var navigation: Navigation
    readonly property alias field: textField
    readonly property alias text: textField.text

    signal valueChange(string text)

    // Puts a text into the field with the cursor at its end; `report` says whether the change is the
    // user's (reported) or the caller's own value (not reported, never cut).
    function setText(text, report) {
        applying = report ? "report" : "silent";
        textField.text = text;
        textField.cursorPosition = textField.length;
        applying = "";
    }

    function tapQuickItem(item) {
        setText(DialogRules.addQuickItem(textField.text, item), true);
    }

    property string applying: ""
    // The field tells of a text set while it was being built only once it is complete: such a text is the
    // starting value, never the user's change.
    property bool ready: false

    Component.onCompleted: {
        applying = "silent";
        textField.text = value !== null && value !== undefined ? String(value) : "";
        textField.cursorPosition = 0;
        applying = "";
        ready = true;
    }
    onValueChanged: {
        if (value !== null && value !== undefined && String(value) !== textField.text)
            setText(String(value), false);
    }

    ListView {
        id: quickRow

        objectName: "quickItemRow"
        visible: root.quickItems !== null && root.quickItems !== undefined
        width: root.width
        height: visible ? 25 : 0
        orientation: ListView.Horizontal
        spacing: 5
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: visible ? root.quickItems : []

        delegate: FilledButton {
            required property string modelData

            objectName: "quickItem"
            height: 25
            leftPadding: 10
            rightPadding: 10
            topPadding: 0
            bottomPadding: 0
            text: modelData
            onClicked: root.tapQuickItem(modelData)
        }

        footer: Item {
            width: editButton.width + 5
            height: 25

            OutlinedButton {
                id: editButton

                objectName: "editQuickItemsButton"
                x: 5
                height: 25
                leftPadding: 10
                rightPadding: 10
                topPadding: 0
                bottomPadding: 0
                spacing: 5
                text: Strings.texts["edit_quick_items"] ?? ""
                leading: Component {
                    SvgIcon {
                        width: 20
                        height: 20
                        source: Icons.editOutlined
                        color: editButton.currentContentColor
                    }
                }
                onClicked: root.navigation.openQuickItemsEditor()
            }
        }
    }

    TextArea {
        id: textField

        objectName: "inputField"
        width: root.width
        height: Math.max(200 + topInset, implicitHeight)
        enabled: root.inputEnabled
        wrapMode: TextEdit.Wrap
        font.pixelSize: 22
        color: "#1D1B20"
        // Room above the outline for the floating label.
        topInset: 8
        topPadding: 32
        leftPadding: 16
        rightPadding: 16
        EnterKey.type: root.allowLineBreaks ? Qt.EnterKeyDefault : Qt.EnterKeyDone
        onTextChanged: {
            if (!root.ready || root.applying === "silent")
                return;
            if (root.applying === "" && length > root.maxLength) {
                // The shorter text comes back through this handler, which reports it.
                root.setText(DialogRules.limitLength(text, root.maxLength), true);
                return;
            }
            root.valueChange(text);
        }

        background: Rectangle {
            radius: 5
            color: "transparent"
            border.width: textField.activeFocus ? 2 : 1
            border.color: textField.activeFocus ? "#6750A4" : "#79747E"

            Label {
                id: floatingLabel
                objectName: "fieldLabel"
                readonly property bool floating: textField.activeFocus || textField.length > 0

                x: 12
                y: floating ? -height / 2 : 16
                leftPadding: 4
                rightPadding: 4
                text: Strings.texts["enter_here"] ?? ""
                font.pixelSize: floating ? 12 : 16
                color: textField.activeFocus ? "#6750A4" : "#49454F"
                background: Rectangle {
                    color: "#F3EDF7"
                    visible: floatingLabel.floating
                }
            }
        }
    }

    Text {
        objectName: "counter"
        width: root.width
        topPadding: 4
        leftPadding: 16
        rightPadding: 16
        horizontalAlignment: Text.AlignRight
        text: textField.length + "/" + root.maxLength
        color: "#49454F"
        font.pixelSize: 12
    }
}
