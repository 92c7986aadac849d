import QtQuick
import Tallyvane

// The top app bar, 64 dp high on the surface colour: the navigation item (`navigation`), the title and the
// action items (`actions`), vertically centred.
Rectangle {
    id: root

    property string title
    property alias navigation: navigationSlot.data
    property alias actions: actionsSlot.data

    implicitWidth: 360
    implicitHeight: MaterialDefaults.topAppBarHeight
    color: MaterialDefaults.surface

    Row {
        id: navigationSlot

        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
    }

    Text {
        anchors.left: navigationSlot.width > 0 ? navigationSlot.right : parent.left
        anchors.leftMargin: navigationSlot.width > 0 ? 4 : 16
        anchors.right: actionsSlot.left
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        color: MaterialDefaults.contentOnSurface
        font.pixelSize: MaterialDefaults.titleLarge
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Row {
        id: actionsSlot

        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
    }
}
