import QtQuick
import Tallyvane

// The app's spinner: an indeterminate ring `Theme.iconSize[iconSize].size` dp square with a ring of its
// stroke width, turning while shown.
Item {
    id: root

    // An IconSize name: "SMALL", "SMALL_MEDIUM", "MEDIUM", "MEDIUM_LARGE" or "LARGE".
    property string iconSize: "SMALL"
    property color color: Theme.DarkBlue
    readonly property real strokeWidth: Theme.iconSize[root.iconSize].strokeWidth

    implicitWidth: Theme.iconSize[root.iconSize].size
    implicitHeight: implicitWidth

    Canvas {
        id: ring

        anchors.fill: parent
        onPaint: {
            const context = getContext("2d")
            context.reset()
            context.lineWidth = root.strokeWidth
            context.lineCap = "square"
            context.strokeStyle = root.color
            context.beginPath()
            context.arc(width / 2, height / 2, (Math.min(width, height) - root.strokeWidth) / 2, 0, Math.PI * 1.5)
            context.stroke()
        }

        Connections {
            function onColorChanged() {
                ring.requestPaint()
            }

            function onStrokeWidthChanged() {
                ring.requestPaint()
            }

            target: root
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1333
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
