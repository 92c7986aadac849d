import QtQuick
import Tallyvane

// The small spinner a screen lays over its list while it refreshes: 5 dp below the top and
// ContainerPaddingNormal in from the end of the area it covers.
Item {
    id: root

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    onVisibleChanged: {
        if (root.visible)
            spinner.active = true
    }
    Component.onCompleted: {
        if (root.visible)
            spinner.active = true
    }

    // Made the first time the spinner shows and kept for the next refreshes: a screen hides it until then.
    Loader {
        id: spinner

        anchors.top: parent.top
        anchors.topMargin: 5
        anchors.right: parent.right
        anchors.rightMargin: Theme.ContainerPaddingNormal
        active: false

        sourceComponent: LoadingIcon {
            iconSize: "SMALL"
        }
    }
}
