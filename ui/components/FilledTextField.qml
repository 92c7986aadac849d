import QtQuick
import QtQuick.Controls
import Tallyvane

// A filled single-line text field: a tinted box with an underline and a label that floats above the text
// once there is text or focus. No ripple.
TextField {
    id: root

    property string label

    implicitWidth: 280
    leftPadding: 16
    rightPadding: 16
    topPadding: 26
    bottomPadding: 8
    font.pixelSize: MaterialDefaults.bodyLarge
    color: MaterialDefaults.contentOnSurface
    selectByMouse: true

    background: Rectangle {
        implicitHeight: 56
        radius: 4
        color: MaterialDefaults.surfaceVariant

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: root.activeFocus ? 2 : 1
            color: root.activeFocus ? MaterialDefaults.primary : MaterialDefaults.contentOnSurfaceVariant
        }

        Text {
            objectName: "fieldLabel"
            readonly property bool floating: root.activeFocus || root.length > 0

            x: 16
            y: floating ? 6 : (parent.height - height) / 2
            text: root.label
            font.pixelSize: floating ? 12 : MaterialDefaults.bodyLarge
            color: root.activeFocus ? MaterialDefaults.primary : MaterialDefaults.contentOnSurfaceVariant
        }
    }
}
