import QtQuick
import Tallyvane

// One filled icon of the Material icon font, `size` dp square.
Text {
    id: root

    property string glyph
    property real size: MaterialDefaults.iconSize

    width: root.size
    height: root.size
    text: root.glyph
    font.family: Icons.fontFamily
    font.pixelSize: root.size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: MaterialDefaults.contentOnSurfaceVariant
}
