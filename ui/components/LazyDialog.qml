import QtQuick

// The slot of a screen's dialog: the dialog (`sourceComponent`) is made the first time `show` holds and kept
// from then on. A screen pays nothing for the dialogs it never opens, and a dialog that keeps its input while
// hidden still keeps it. The dialog's own `show` reads `shown`, which turns true only once the dialog is
// made, so a dialog sees its first opening as a change of `show`, as every later one.
Loader {
    id: root

    property bool show: false
    readonly property bool shown: root.show && root.status === Loader.Ready

    active: false
    onShowChanged: {
        if (root.show)
            root.active = true
    }
    Component.onCompleted: {
        if (root.show)
            root.active = true
    }
}
