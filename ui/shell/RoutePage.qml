import QtQuick
import Tallyvane

// One back-stack entry's page: loads the destination's screen with its inputs.
Item {
    id: root

    property var entry

    Loader {
        anchors.fill: parent
        Component.onCompleted: setSource(root.entry.page, root.entry.properties)
    }
}
