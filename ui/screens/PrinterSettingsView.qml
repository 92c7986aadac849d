import QtQuick
import QtQuick.Controls
import Tallyvane

// The printer settings: the printing switch, the receipt font size and the test print.
BaseView {
    id: root

    required property PrinterSettingsAdapter vm

    readonly property var shown: root.vm.state
    readonly property var fontSizes: ["Regular", "Large"]
    readonly property bool testPrintEnabled: root.shown.enableTestPrintButton ?? true

    title: Strings.texts["printer_settings"] ?? ""

    BetterToast {
        anchors.fill: parent
        source: root.vm
        type: "Info"
    }

    ScreenScrollView {
        anchors.fill: parent

        Column {
            width: parent.width
            spacing: Theme.ItemTopBottomSpacing

            Column {
                width: parent.width

                Label {
                    width: parent.width
                    text: Strings.texts["enable_prints"] ?? ""
                    font.pixelSize: MaterialDefaults.bodyLarge
                    wrapMode: Text.Wrap
                }

                StateSwitch {
                    objectName: "printingSwitch"
                    checked: root.shown.printingEnabled ?? true
                    onCheckedChangeRequested: root.vm.onTogglePrintingEnabled()
                }
            }

            Column {
                width: parent.width
                spacing: 8

                Label {
                    width: parent.width
                    text: Strings.texts["printer_font_size"] ?? ""
                    font.pixelSize: MaterialDefaults.bodyLarge
                    wrapMode: Text.Wrap
                }

                Label {
                    width: parent.width
                    text: Strings.texts["printer_font_size_helper"] ?? ""
                    font.pixelSize: MaterialDefaults.bodySmall
                    color: MaterialDefaults.contentOnSurfaceVariant
                    wrapMode: Text.Wrap
                }

                SegmentedButtonRow {
                    objectName: "fontSizes"
                    width: parent.width
                    model: [Strings.texts["printer_font_size_regular"] ?? "", Strings.texts["printer_font_size_large"] ?? ""]
                    currentIndex: root.fontSizes.indexOf(root.shown.selectedFontSize ?? "Regular")
                    onActivated: index => root.vm.onFontSizeSelected(root.fontSizes[index])
                }
            }

            InfoBox {
                text: Strings.texts["printer_test_print_requires_enabled"] ?? ""
            }

            InfoBox {
                objectName: "noPrinterSetUp"
                visible: root.shown.noPrinterSetUp ?? false
                text: Strings.texts["no_printer_set_up"] ?? ""
            }

            FilledButton {
                id: testPrint

                objectName: "testPrintButton"
                width: 200
                height: 60
                enabled: root.testPrintEnabled
                color: "white"
                contentColor: "black"
                disabledColor: "white"
                spacing: Theme.ItemStartEndSpacing
                text: Strings.texts["test_print"] ?? ""
                leading: root.testPrintEnabled ? null : waiting
                onClicked: root.vm.onTestPrintClicked()

                background: Rectangle {
                    radius: 8
                    color: "white"
                    border.width: 1
                    border.color: root.testPrintEnabled ? "black" : Theme.DarkGray

                    Rectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        color: "black"
                        visible: testPrint.down
                        opacity: MaterialDefaults.pressedOpacity
                    }
                }

                Component {
                    id: waiting

                    LoadingIcon {
                        iconSize: "SMALL"
                        color: Theme.DarkGray
                    }
                }
            }
        }
    }
}
