import QtQuick
import Tallyvane

// Asks how long the robot waits in standby: every duration offered, five minutes chosen on every opening.
// Next reports `dismiss`, then `next` with the chosen duration's name; cancel, a tap outside and the back
// key report `dismiss`.
AlertFrame {
    id: root

    readonly property alias form: form

    signal dismiss
    signal next(string timeToWait)

    title: Strings.texts["standby_wait_time"] ?? ""
    showText: false
    confirmText: Strings.texts["next"] ?? ""
    onDismissRequested: root.dismiss()
    onDismissClicked: root.dismiss()
    onConfirmClicked: {
        const chosen = form.selection;
        root.dismiss();
        root.next(chosen);
    }

    StandbyTimeFormState {
        id: form

        show: root.show
    }

    Item {
        anchors.fill: parent
        implicitWidth: 280
        implicitHeight: timeout.implicitHeight

        TimeoutForm {
            id: timeout

            objectName: "standbyTimeForm"
            width: parent.width
            title: Strings.texts["time_to_wait_in_standby_mode"] ?? ""
            selectedTimeToWait: form.selection
            timeToWaitOptions: form.options
            onTimeToWaitSelected: option => form.select(option)
        }
    }
}
