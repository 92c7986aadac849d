import QtQuick
import Tallyvane

// The small spinner a screen lays over its list while it refreshes: 5 dp below the top and
// ContainerPaddingNormal in from the end of the area it covers.
Item {
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    LoadingIcon {
        anchors.top: parent.top
        anchors.topMargin: 5
        anchors.right: parent.right
        anchors.rightMargin: Theme.ContainerPaddingNormal
        iconSize: "SMALL"
    }
}
