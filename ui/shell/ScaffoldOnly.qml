import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyvane

// A destination whose screen is not part of this build: the scaffold and its title, nothing else.
Page {
    id: root

    property var vm
    property string titleKey

    // A plain bar: the stock one draws its colour through a shadow effect the software renderer skips.
    header: ToolBar {
        background: Rectangle {
            color: root.Material.background
        }

        Label {
            width: parent.width
            padding: Theme.ContainerPaddingNormal
            verticalAlignment: Text.AlignVCenter
            font.bold: true
            color: root.Material.foreground
            text: Strings.texts[root.titleKey] ?? ""
        }
    }
}
