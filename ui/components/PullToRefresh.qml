import QtQuick
import Tallyvane

// Pull to refresh over a list: lay it over the list (`flickable`). Pulling the list's top down past
// `threshold` and letting go emits `refresh`; the indicator turns while `refreshing` holds.
Item {
    id: root

    property Flickable flickable
    property bool refreshing: false
    property real threshold: 80
    readonly property real pull: root.flickable ? Math.max(0, -root.flickable.verticalOvershoot) : 0

    signal refresh

    Connections {
        function onDragEnded() {
            if (root.pull >= root.threshold && !root.refreshing)
                root.refresh()
        }

        target: root.flickable
    }

    // The indicator is made only while a pull or a refresh shows it.
    Loader {
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.refreshing ? Theme.ItemTopBottomSpacing : Math.min(root.pull, root.threshold) - height
        active: root.refreshing || root.pull > 0

        sourceComponent: Rectangle {
            width: MaterialDefaults.iconButtonLayer
            height: MaterialDefaults.iconButtonLayer
            radius: width / 2
            color: MaterialDefaults.surface
            border.width: 1
            border.color: MaterialDefaults.outlineVariant

            LoadingIcon {
                anchors.centerIn: parent
                visible: root.refreshing
                iconSize: "SMALL"
            }

            MaterialIcon {
                anchors.centerIn: parent
                visible: !root.refreshing
                glyph: Icons.refresh
                color: Theme.DarkBlue
                opacity: Math.min(1, root.pull / root.threshold)
                rotation: 270 * Math.min(1, root.pull / root.threshold)
            }
        }
    }
}
