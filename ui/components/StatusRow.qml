import QtQuick
import Tallyvane

// The status items at the end of the top bar: the print icon while the printer is connected, the battery
// slot and the clock in full-screen mode, then, when the screen has actions, a 30 dp divider (only when a
// status item shows) and the actions.
Row {
    id: root

    property bool printerConnected
    property bool fullScreen
    property string clock
    property Component batteryGauge: null
    property alias actions: actionsRow.data
    readonly property bool hasActions: actionsRow.children.length > 0

    rightPadding: root.hasActions ? 0 : Theme.ContainerPaddingNormal

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.ItemStartEndSpacing
        rightPadding: root.hasActions ? Theme.ContainerPaddingNormal : 0

        SvgIcon {
            objectName: "printIcon"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.printerConnected
            width: 30
            height: 30
            source: Icons.printOutlined
            color: MaterialDefaults.contentOnSurfaceVariant
        }

        Loader {
            anchors.verticalCenter: parent.verticalCenter
            active: root.fullScreen && root.batteryGauge !== null
            visible: active
            sourceComponent: root.batteryGauge
        }

        Text {
            objectName: "clock"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.fullScreen
            text: root.clock
            color: MaterialDefaults.contentOnSurface
            font.pixelSize: MaterialDefaults.bodyLarge
        }
    }

    Rectangle {
        objectName: "statusDivider"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.hasActions && (root.fullScreen || root.printerConnected)
        width: 1
        height: 30
        color: MaterialDefaults.outlineVariant
    }

    Row {
        id: actionsRow

        anchors.verticalCenter: parent.verticalCenter
    }
}
