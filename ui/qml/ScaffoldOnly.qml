import QtQuick
import QtQuick.Controls
import Tallyvane

// A destination whose screen is not part of this build: the scaffold and its title, nothing else.
Page {
    id: root

    property var vm
    property string titleKey

    header: ToolBar {
        Label {
            anchors.fill: parent
            leftPadding: Theme.ContainerPaddingNormal
            verticalAlignment: Text.AlignVCenter
            text: Strings.texts[root.titleKey] ?? ""
        }
    }
}
