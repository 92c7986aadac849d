import QtQuick
import Tallyvane

// The small spinner a screen lays over its list while it refreshes: 5 dp below the top and
// ContainerPaddingNormal in from the end of the area it covers. It fades in once a refresh has lasted a moment
// and out when it ends: a poll answered sooner never shows it, so polls that come every second do not make
// the window draw (a Behavior on the opacity would also run a whole fade from 0 back to 0 for each).
Item {
    id: root

    property bool refreshing: false

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    opacity: 0
    visible: opacity > 0

    function fadeTo(target) {
        fade.stop()
        if (root.opacity === target)
            return
        fade.to = target
        fade.start()
    }

    function follow() {
        if (root.refreshing) {
            delay.restart()
        } else {
            delay.stop()
            root.fadeTo(0)
        }
    }

    onRefreshingChanged: root.follow()
    Component.onCompleted: root.follow()
    onVisibleChanged: {
        if (root.visible)
            spinner.active = true
    }

    Timer {
        id: delay

        objectName: "delay"
        interval: 200
        onTriggered: root.fadeTo(1)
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
