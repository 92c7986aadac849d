import QtQuick
import Tallyvane

// A dark-blue button with the filled Edit icon before its label; always enabled.
FilledButton {
    id: root

    color: Theme.DarkBlue
    spacing: Theme.ItemStartEndSpacing
    leading: MaterialIcon {
        glyph: Icons.edit
        color: root.currentContentColor
    }
}
