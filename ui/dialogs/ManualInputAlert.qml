import QtQuick
import Tallyvane

// A dialog to type a short free text, with optional quick items. It keeps the typed text: each opening
// starts from `initialValue`; submit reports `dismiss`, then `submit` with the trimmed text, and empties it;
// cancel reports `dismiss`; a tap outside or the back key reports `dismiss` only while the text is blank.
// Each opening gives the field the keyboard's focus, so typing goes into it; with `autoFocus` through the
// focus sequence, which also opens the on-screen keyboard and logs.
AlertFrame {
    id: root

    property int maxLength: 300
    property string confirmButtonText: Strings.texts["submit"] ?? ""
    property bool requireText: true
    property var initialValue: null
    property bool autoFocus: false
    property var quickItems: null
    property bool allowLineBreaks: false
    property var navigation: Navigation
    property string keptText: ""
    readonly property bool keptTextBlank: DialogRules.isBlank(keptText)

    signal dismiss
    signal submit(string text)
    signal valueChange(string text)

    function applyStartingText() {
        if (show)
            keptText = initialValue !== null && initialValue !== undefined ? String(initialValue) : "";
    }

    title: Strings.texts["keyboard"] ?? ""
    showText: false
    confirmText: root.confirmButtonText
    confirmEnabled: !root.requireText || !root.keptTextBlank
    confirmColor: Theme.DarkBlue
    confirmDisabledColor: "#CCCCCC"
    // Where the focus sequence does not focus the field.
    initialFocusItem: area.item && !root.autoFocus ? (area.item as ManualInputContent).field : null
    onShowChanged: applyStartingText()
    Component.onCompleted: applyStartingText()
    onDismissRequested: {
        if (root.keptTextBlank)
            root.dismiss();
    }
    onDismissClicked: root.dismiss()
    onConfirmClicked: {
        const text = root.keptText;
        root.dismiss();
        root.submit(DialogRules.trim(text));
        root.keptText = "";
    }

    // The area lives only while the dialog is shown, so each opening starts from `initialValue` again.
    Item {
        // The outlined field's least width.
        implicitWidth: 280
        implicitHeight: area.item ? (area.item as Item).implicitHeight : 0

        Loader {
            id: area

            anchors.fill: parent
            active: root.show
            sourceComponent: ManualInputContent {
                value: root.initialValue
                maxLength: root.maxLength
                quickItems: root.quickItems
                allowLineBreaks: root.allowLineBreaks
                navigation: root.navigation
                onValueChange: text => {
                    root.keptText = text;
                    root.valueChange(root.keptText);
                }
            }
        }
    }

    FocusSequence {
        target: area.item ? (area.item as ManualInputContent).field : null
        active: root.show && root.autoFocus
    }
}
