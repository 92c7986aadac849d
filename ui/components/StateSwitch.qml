import QtQuick
import QtQuick.Templates as T
import Tallyvane

// A switch that shows `checked` and never changes it itself (it is not checkable): a tap emits `checkedChangeRequested` with the
// value asked for, and the owner's state decides what the switch shows next.
T.AbstractButton {
    id: root

    signal checkedChangeRequested(bool checked)

    implicitWidth: 52
    implicitHeight: MaterialDefaults.iconButtonSize
    onClicked: root.checkedChangeRequested(!root.checked)

    background: Item {
        Rectangle {
            id: track

            anchors.centerIn: parent
            width: 52
            height: 32
            radius: height / 2
            opacity: root.enabled ? 1 : 0.38
            color: root.checked ? MaterialDefaults.primary : MaterialDefaults.surfaceVariant
            border.width: root.checked ? 0 : 2
            border.color: MaterialDefaults.outline

            FocusRing {
                shown: root.visualFocus
                cornerRadius: parent.radius
            }

            Rectangle {
                readonly property real size: root.down ? 28 : root.checked ? 24 : 16

                anchors.verticalCenter: parent.verticalCenter
                x: root.checked ? parent.width - 4 - size / 2 - 12 : 16 - size / 2
                width: size
                height: size
                radius: size / 2
                color: root.checked ? MaterialDefaults.contentOnPrimary : MaterialDefaults.outline
            }
        }
    }
}
