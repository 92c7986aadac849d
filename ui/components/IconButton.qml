import QtQuick
import QtQuick.Templates as T
import Tallyvane

// An icon button: a 48 dp target around one icon, a filled glyph (`glyph`) or an outlined drawing (`source`),
// with a round pressed layer of its own.
T.AbstractButton {
    id: root

    property string glyph
    property url source
    property real iconSize: MaterialDefaults.iconSize
    property color iconColor: MaterialDefaults.contentOnSurfaceVariant
    readonly property color currentIconColor: root.enabled ? root.iconColor : MaterialDefaults.disabledContent

    implicitWidth: MaterialDefaults.iconButtonSize
    implicitHeight: MaterialDefaults.iconButtonSize

    contentItem: Item {
        MaterialIcon {
            anchors.centerIn: parent
            visible: root.glyph.length > 0
            glyph: root.glyph
            size: root.iconSize
            color: root.currentIconColor
        }

        SvgIcon {
            anchors.centerIn: parent
            visible: root.glyph.length === 0 && String(root.source).length > 0
            width: root.iconSize
            height: root.iconSize
            source: root.source
            color: root.currentIconColor
        }
    }

    background: Item {
        Rectangle {
            anchors.centerIn: parent
            width: MaterialDefaults.iconButtonLayer
            height: MaterialDefaults.iconButtonLayer
            radius: width / 2
            color: root.currentIconColor
            visible: root.down
            opacity: MaterialDefaults.pressedOpacity
        }

        Item {
            anchors.centerIn: parent
            width: MaterialDefaults.iconButtonLayer
            height: MaterialDefaults.iconButtonLayer

            FocusRing {
                shown: root.visualFocus
                cornerRadius: parent.width / 2
            }
        }
    }
}
