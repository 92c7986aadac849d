import QtQuick
import Tallyvane

// The frame every screen is drawn in: the top bar (title, back arrow, status items, the screen's actions),
// the connection banners, the screen's body and over it, unless `baseViewState` is "Content", a white
// overlay with the large spinner ("Loading") or the error content ("Error"). The body stays built under the
// overlay, which takes no input of its own. The snackbar host sits at the bottom.
FocusScope {
    id: root

    // Absent, empty or blank: the bar shows an empty title.
    property var title: null
    // "Loading", "Error" or "Content".
    property string baseViewState: "Content"
    property var baseViewErrorMessage: null
    // A function, or null for an error without a retry button.
    property var retryAction: null
    property bool clearFocusOnTap: false
    // A function called by the back arrow in place of the back step, or null.
    property var backAction: null
    // Marks the frame for the shell, whose back keys run `backAction` (or the back step) as the arrow does.
    readonly property bool isScreenFrame: true
    property bool hideBackButton: false
    property alias actions: statusRow.actions
    default property alias content: body.data
    property alias snackbarHost: snackbars
    // The status row's battery gauge (shown in full-screen mode): the device's battery by default, none on a
    // machine without one.
    property Component batteryGauge: (Frame.state.hasBattery ?? true) ? deviceBattery : null

    Component {
        id: deviceBattery

        PillBatteryIndicator {
            fill: Frame.state.batteryFill
            levelText: Frame.state.batteryText
            isDeviceCharging: Frame.state.batteryCharging
        }
    }

    Rectangle {
        anchors.fill: parent
        color: MaterialDefaults.surface

        // Taken in either case, so a tap on the background never reaches what lies below the screen.
        TapHandler {
            onTapped: {
                if (root.clearFocusOnTap)
                    focusSink.forceActiveFocus()
            }
        }

        // Where a tap that clears the focus puts it: a plain item of the screen, so a focused text field
        // loses it (the screen itself, a focus scope, would hand it back to the field) and the screen's keys
        // still work.
        Item {
            id: focusSink

            objectName: "focusSink"
        }
    }

    TopAppBar {
        id: bar

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: typeof root.title === "string" && !Strings.isBlank(root.title) ? root.title : ""
        navigation: BackButton {
            objectName: "backButton"
            visible: !root.hideBackButton && hasPrevious
            clickAction: root.backAction
        }
        actions: StatusRow {
            id: statusRow

            printerConnected: Frame.state.printerConnected
            fullScreen: Frame.state.fullScreen
            clock: Frame.state.currentTime
            batteryGauge: root.batteryGauge
        }
    }

    Rectangle {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: "white"
        clip: true

        Column {
            anchors.fill: parent

            // A pushed message the desktop could not show as a notification stays here until dismissed.
            Loader {
                id: unshownMessage

                objectName: "unshownMessage"
                width: parent.width
                active: Frame.state.showMessage ?? false
                visible: active

                sourceComponent: Rectangle {
                    height: messageText.height + 2 * Theme.ItemTopBottomSpacing
                    color: Theme.DarkBlue

                    Column {
                        id: messageText

                        anchors.left: parent.left
                        anchors.right: dismiss.left
                        anchors.leftMargin: Theme.ContainerPaddingNormal
                        anchors.verticalCenter: parent.verticalCenter

                        Text {
                            width: parent.width
                            text: Frame.state.messageTitle ?? ""
                            color: "white"
                            font.pixelSize: MaterialDefaults.bodyLarge
                            font.bold: true
                            wrapMode: Text.Wrap
                        }

                        Text {
                            width: parent.width
                            text: Frame.state.messageText ?? ""
                            color: "white"
                            font.pixelSize: MaterialDefaults.bodyLarge
                            wrapMode: Text.Wrap
                        }
                    }

                    TextButton {
                        id: dismiss

                        objectName: "dismissMessage"
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.ItemStartEndSpacing
                        anchors.verticalCenter: parent.verticalCenter
                        text: Strings.texts["close"] ?? ""
                        contentColor: "white"
                        onClicked: Frame.dismissMessage()
                    }
                }
            }

            BadgeAlerts {
                id: alerts
            }

            Item {
                width: parent.width
                height: parent.height - alerts.height - unshownMessage.height

                Item {
                    id: body

                    anchors.fill: parent
                }

                // The spinner and the error content are made only while shown: most screens never show
                // either, and each costs a start-up and memory of its own.
                Rectangle {
                    objectName: "overlay"
                    anchors.fill: parent
                    visible: root.baseViewState !== "Content"
                    color: "white"

                    Loader {
                        objectName: "overlaySpinner"
                        anchors.centerIn: parent
                        active: root.baseViewState === "Loading"
                        visible: active

                        sourceComponent: LoadingIcon {
                            iconSize: "LARGE"
                        }
                    }

                    // Named by its file, so a page that shows no error does not load its type (nor its
                    // button's).
                    Loader {
                        id: overlayError

                        objectName: "overlayError"
                        anchors.fill: parent
                        active: root.baseViewState === "Error"
                        visible: active
                        source: "ErrorContent.qml"
                        onLoaded: {
                            overlayError.item.message = Qt.binding(() => root.baseViewErrorMessage);
                            overlayError.item.retryAction = Qt.binding(() => root.retryAction);
                        }
                    }
                }
            }
        }
    }

    SnackbarHost {
        id: snackbars

        anchors.fill: parent
    }
}
