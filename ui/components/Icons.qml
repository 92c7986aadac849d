pragma Singleton
import QtQuick

// The icons the app draws: filled ones are characters of the Material icon font (draw them with
// MaterialIcon), outlined ones our own SVG drawings (draw them with SvgIcon).
QtObject {
    readonly property string fontFamily: "Material Icons"

    readonly property string arrowBack: "\ue5c4"
    readonly property string edit: "\ue3c9"
    readonly property string wifiOff: "\ue648"
    readonly property string signalCellularNodata: "\uf062"
    readonly property string check: "\ue5ca"
    readonly property string close: "\ue5cd"
    readonly property string refresh: "\ue5d5"
    readonly property string electricBolt: "\uec1c"
    readonly property string download: "\uf090"
    readonly property string update: "\ue923"
    readonly property string playArrow: "\ue037"
    readonly property string flashOn: "\ue3e7"
    readonly property string flashOff: "\ue3e6"
    readonly property string moreVert: "\ue5d4"
    readonly property string settings: "\ue8b8"
    readonly property string printFilled: "\ue8ad"
    readonly property string rocketLaunch: "\ueb9b"
    readonly property string cancel: "\ue5c9"
    readonly property string arrowDropDown: "\ue5c5"
    readonly property string arrowDropUp: "\ue5c7"
    readonly property string pendingActions: "\uf1bb"
    readonly property string replay: "\ue042"
    readonly property string deleteForever: "\ue92b"
    readonly property string contentCopy: "\ue14d"
    readonly property string qrCodeScanner: "\uf206"
    readonly property string deleteIcon: "\ue872"
    readonly property string manageAccounts: "\uf02e"
    readonly property string info: "\ue88e"

    readonly property url infoOutlined: "qrc:/tallyvane/icons/info.svg"
    readonly property url warningAmberOutlined: "qrc:/tallyvane/icons/warning_amber.svg"
    readonly property url printOutlined: "qrc:/tallyvane/icons/print.svg"
    readonly property url editOutlined: "qrc:/tallyvane/icons/edit.svg"
    readonly property url accessibilityNewOutlined: "qrc:/tallyvane/icons/accessibility_new.svg"
    readonly property url rocketLaunchOutlined: "qrc:/tallyvane/icons/rocket_launch.svg"
    readonly property url receiptLongOutlined: "qrc:/tallyvane/icons/receipt_long.svg"
}
