import QtQuick
import Tallyvane

// The top bar's back arrow, drawn (and taking room) only while the navigator has a screen to go back to.
// A click calls `clickAction` when one is given, otherwise takes the debounced back step.
IconButton {
    id: root

    property bool hasPrevious: Navigation.canGoBack
    property var clickAction: null

    visible: root.hasPrevious
    glyph: Icons.arrowBack
    iconColor: MaterialDefaults.contentOnSurface
    onClicked: {
        if (root.clickAction)
            root.clickAction.call(root)
        else
            Navigation.back()
    }
}
