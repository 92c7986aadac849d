import QtQuick
import Tallyvane

// The desktop's back keys for one screen: Alt+Left and the mouse's back button run the screen's own back
// action when it has one, else the navigator's debounced back step. Active only while its screen shows.
// Place it over the whole screen; it takes no other button and draws nothing.
Item {
    id: root

    // The screen's back action (a function); null: the navigator's back step.
    property var backAction: null

    function goBack() {
        if (root.backAction)
            root.backAction.call(root);
        else
            Navigation.back();
    }

    Shortcut {
        sequence: "Alt+Left"
        enabled: root.enabled && root.visible
        onActivated: root.goBack()
    }

    TapHandler {
        acceptedButtons: Qt.BackButton
        enabled: root.enabled && root.visible
        onTapped: root.goBack()
    }
}
