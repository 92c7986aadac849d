import QtQuick

// The slot of a screen's dialog: the dialog (`sourceComponent`) is made the first time `show` holds and kept
// from then on. A screen pays nothing for the dialogs it never opens, and a dialog that keeps its input while
// hidden still keeps it. The dialog's own `show` reads `shown`, which turns true only once the dialog is
// made, so a dialog sees its first opening as a change of `show`, as every later one.
//
// A dialog made before its page is in a window would find no window to open in: the slot waits for one, so a
// page that opens with a dialog already showing (its state says so) shows it once the page is on screen.
Loader {
    id: root

    property bool show: false
    readonly property bool inWindow: root.Window.window !== null
    readonly property bool shown: root.show && root.inWindow && root.status === Loader.Ready

    function makeWhenWanted() {
        if (root.show && root.inWindow)
            root.active = true
    }

    active: false
    onShowChanged: root.makeWhenWanted()
    onInWindowChanged: root.makeWhenWanted()
    Component.onCompleted: root.makeWhenWanted()
}
