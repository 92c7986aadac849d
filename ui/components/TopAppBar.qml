import QtQuick
import Tallyvane

// The top app bar, 64 dp high on the surface colour: the navigation item (`navigation`), the title and the
// action items (`actions`), vertically centred. The title gives way to the actions by a smaller size and then
// a second line rather than by being cut.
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

    // One line at the title size while the actions leave room, else smaller down to 18 dp, else on further
    // lines, as large as the bar's height lets them be.
    Text {
        readonly property bool oneLine: titleMetrics.advanceWidth * 18 / MaterialDefaults.titleLarge <= width

        objectName: "topBarTitle"
        anchors.left: navigationSlot.width > 0 ? navigationSlot.right : parent.left
        anchors.leftMargin: navigationSlot.width > 0 ? 4 : 16
        anchors.right: actionsSlot.left
        anchors.verticalCenter: parent.verticalCenter
        height: root.height - 8
        text: root.title
        color: MaterialDefaults.contentOnSurface
        font.pixelSize: MaterialDefaults.titleLarge
        fontSizeMode: Text.Fit
        minimumPixelSize: 12
        verticalAlignment: Text.AlignVCenter
        wrapMode: oneLine ? Text.NoWrap : Text.Wrap
        elide: Text.ElideRight
    }

    TextMetrics {
        id: titleMetrics

        font.pixelSize: MaterialDefaults.titleLarge
        text: root.title
    }

    Row {
        id: actionsSlot

        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
    }
}
