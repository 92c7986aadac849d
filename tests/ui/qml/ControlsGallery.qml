import QtQuick
import QtQuick.Controls
import Tallyvane

// Every control of ours in its common states, for the render check.
Rectangle {
    color: "white"

    Flow {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10

        FilledButton { text: "Filled" }
        FilledButton { text: "Filled off"; enabled: false }
        TextButton { text: "Text" }
        OutlinedButton { text: "Outlined" }
        IconButton { glyph: Icons.edit }
        IconButton { source: Icons.printOutlined }
        Card {
            width: 150
            height: 60
            clickable: true

            Label { anchors.centerIn: parent; text: "Card" }
        }
        SegmentedButtonRow { model: ["One", "Two", "Three"]; currentIndex: 1 }
        StateSwitch { checked: true }
        StateSwitch { checked: false }
        Badge { width: 380; text: "Badge"; glyph: Icons.wifiOff; backgroundColor: Theme.Orange }
        TopAppBar {
            width: 380
            title: "Top bar"
            navigation: IconButton { glyph: Icons.arrowBack }
            actions: IconButton { glyph: Icons.edit }
        }
        ActionButton { width: 380; text: "Action"; glyph: Icons.edit }
        ActionButton { width: 380; text: "Action loading"; isLoading: true }
        BlueButton { text: "Blue" }
        ButtonWithIcon { text: "With icon"; source: Icons.receiptLongOutlined; color: Theme.SwampGreen }
        ButtonWithIcon { text: "Loading"; isLoading: true; color: Theme.SwampGreen }
        Status { text: "Status"; color: Theme.DarkGreen }
        LoadingIcon { iconSize: "MEDIUM" }
        Row {
            spacing: 6
            Repeater {
                model: [Icons.infoOutlined, Icons.warningAmberOutlined, Icons.printOutlined, Icons.editOutlined,
                    Icons.accessibilityNewOutlined, Icons.rocketLaunchOutlined, Icons.receiptLongOutlined]
                SvgIcon { required property url modelData; width: 24; height: 24; source: modelData; color: Theme.LightBlack }
            }
        }
        InfoBox { width: 380; text: "An information box with a longer text that wraps onto a second line." }
        WarnBox { width: 380; message: "A warning" }
    }
}
