import QtQuick
import Tallyvane

// The onboarding page: while no connection allows a tab, the rocket, the welcome and the way to the settings.
// No back button, no actions.
BaseView {
    id: root

    required property OnboardingAdapter vm

    title: ""
    hideBackButton: true

    Column {
        anchors.verticalCenter: parent.verticalCenter
        x: 24
        width: parent.width - 48
        spacing: 0

        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: Icons.rocketLaunch
            size: 80
            color: Theme.SwampGreen
        }

        Item {
            width: 1
            height: 32
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Strings.texts["onboarding_title"] ?? ""
            color: "black"
            font.pixelSize: MaterialDefaults.headlineMedium
        }

        Item {
            width: 1
            height: 16
        }

        Text {
            x: 16
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Strings.texts["onboarding_desc"] ?? ""
            color: "black"
            font.pixelSize: MaterialDefaults.bodyLarge
        }

        Item {
            width: 1
            height: 48
        }

        FilledButton {
            objectName: "goToSettings"
            width: parent.width
            height: 56
            color: Theme.SwampGreen
            contentColor: "white"
            text: Strings.texts["go_to_settings"] ?? ""
            onClicked: root.vm.goToSettings()
        }
    }
}
