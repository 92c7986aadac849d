pragma Singleton

import QtQuick
import Tallyvane

// The texts of the current language, for bindings: `Strings.texts["key"]` or `Strings.texts.key`. The table
// is kept here as one script object per language, so a read is a plain property lookup (each read of the C++
// map would copy every text into a new object), and a binding that reads it is evaluated again when the
// language changes. Texts with placeholders go through `format`.
QtObject {
    readonly property var texts: StringTables.texts

    // Fills "%1$s"-style placeholders; a missing argument gives an empty text and a warning.
    function format(text, args) {
        return StringTables.format(text, args)
    }

    // Empty or white space only, by the core's text rules.
    function isBlank(text) {
        return StringTables.isBlank(text)
    }

    // The SVG file of a drawable, by name.
    function drawable(name) {
        return StringTables.drawable(name)
    }
}
