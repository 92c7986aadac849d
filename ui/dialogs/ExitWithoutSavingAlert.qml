import QtQuick
import Tallyvane

// Asks before leaving an editor with unsaved changes: cancel, exit without saving (by default one debounced
// step back) or save. Every button reports `dismiss` first.
TripleButtonAlert {
    id: root

    // The navigation the default exit steps back in.
    property var navigation: Navigation
    property var exitAction: function () {
        root.navigation.back();
    }

    signal save

    title: Strings.texts["exit"] ?? ""
    message: Strings.texts["are_you_sure_you_want_to_leave_without_saving"] ?? ""
    icon: Component {
        MaterialIcon {
            glyph: "\ue002" // warning
            color: Theme.Orange
        }
    }
    middleButtonText: Strings.texts["exit_without_saving"] ?? ""
    rightButtonText: Strings.texts["save"] ?? ""
    middleButtonColor: Theme.Red
    onMiddleButtonClick: root.exitAction.call(root)
    onRightButtonClick: root.save()
}
