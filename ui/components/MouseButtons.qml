pragma Singleton
import QtQuick

// Qt's mouse-button flags, by value, for the parts of the first page. Naming them through Qt (Qt.BackButton)
// makes the engine list every enumeration of Qt's namespace, some 1,500 names, when the first one is read:
// several milliseconds of the app's start.
QtObject {
    // Qt.BackButton
    readonly property int back: 0x00000008
}
