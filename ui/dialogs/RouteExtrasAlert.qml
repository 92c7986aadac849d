import QtQuick
import Tallyvane

// Asks how often the robot runs the picked route: once, a number of times or without end. Every opening
// starts from "none"; the count field is there only for Repeat and takes the focus. Next (for Repeat only
// with a count) reports `dismiss`, then `submit` with the route options; cancel, a tap outside and the back
// key report `dismiss`.
AlertFrame {
    id: root

    readonly property alias form: form

    signal dismiss
    signal submit(var routeExtras)

    function syncCount() {
        if (countField.text !== form.countText)
            countField.text = form.countText;
    }

    title: Strings.texts["route_extras"] ?? ""
    showText: false
    confirmText: Strings.texts["next"] ?? ""
    confirmEnabled: form.canSubmit
    onDismissRequested: root.dismiss()
    onDismissClicked: root.dismiss()
    onConfirmClicked: {
        const routeExtras = form.next();
        root.dismiss();
        root.submit(routeExtras);
    }

    RouteExtrasFormState {
        id: form

        show: root.show
        onInputChanged: root.syncCount()
    }

    Item {
        anchors.fill: parent
        implicitWidth: 320
        implicitHeight: body.implicitHeight

        Column {
            id: body

            width: parent.width
            spacing: Theme.ItemTopBottomSpacing

            Text {
                text: Strings.texts["repeat"] ?? ""
                color: "#000000"
                font.pixelSize: MaterialDefaults.bodyMedium
            }

            SegmentedButtonRow {
                objectName: "repeatTypes"
                width: parent.width
                model: [Strings.texts["none"] ?? "", Strings.texts["repeat"] ?? "", Strings.texts["infinite"] ?? ""]
                currentIndex: form.typeIndex
                onActivated: index => form.select(index)
            }

            FilledTextField {
                id: countField

                objectName: "repeatCountField"
                visible: form.showsCount
                width: parent.width
                label: Strings.texts["repeat_text_field"] ?? ""
                font.pixelSize: MaterialDefaults.titleLarge
                inputMethodHints: Qt.ImhDigitsOnly
                onTextEdited: {
                    form.editCount(text);
                    root.syncCount();
                }
            }
        }
    }

    FocusSequence {
        target: countField
        active: form.focusCount
    }
}
