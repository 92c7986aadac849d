import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyvane

// The onboarding page: its title bar.
Page {
    id: root

    required property ViewModelAdapter vm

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
            text: Strings.texts["onboarding_title"] ?? ""
        }
    }
}
