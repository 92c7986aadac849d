import QtQuick
import QtQuick.Controls
import Tallyvane

// One back-stack entry's page: loads the destination's screen with its inputs, and lets the entry's
// adapter go once the view has removed the page.
Item {
    id: root

    property var entry

    Loader {
        anchors.fill: parent
        Component.onCompleted: setSource(root.entry.page, root.entry.properties)
    }

    StackView.onRemoved: Navigation.release(root.entry.entryId)
}
