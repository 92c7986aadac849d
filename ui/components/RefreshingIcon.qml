import QtQuick
import Tallyvane

// The small spinner a screen lays over its list while it refreshes: 5 dp below the top and
// ContainerPaddingNormal in from the end of the area it covers. It fades in while `refreshing` holds and out
// after. Most polls answer within a frame: then the fade is stopped before it has moved, so a quick poll
// costs no animation ticks (a Behavior would run its whole fade from 0 back to 0 each time).
Item {
    id: root

    property bool refreshing: false

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    opacity: 0
    visible: opacity > 0

    function follow() {
        fade.stop()
        const target = root.refreshing ? 1 : 0
        if (root.opacity === target)
            return
        fade.to = target
        fade.start()
    }

    onRefreshingChanged: root.follow()
    Component.onCompleted: root.follow()
    onVisibleChanged: {
        if (root.visible)
            spinner.active = true
    }

    NumberAnimation {
        id: fade

        objectName: "fade"
        target: root
        property: "opacity"
    }

    // Made the first time the spinner shows and kept for the next refreshes.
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
