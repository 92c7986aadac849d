import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tallyvane

// The settings page: the connection section (hint, VPN warning, scan row, saved connections), the time
// format, notifications, full screen and the language button, with the more-options menu in the top bar.
// The dialogs, the permission flows and the scanner overlay each show themselves from their own part of
// the state; the page does not arbitrate between them.
Page {
    id: root

    required property SettingsAdapter vm

    readonly property var state: root.vm ? root.vm.state : ({})
    readonly property bool scannerOpen: root.state.showQrScanner === true

    // The display name of the connection waiting for deletion, or the `not_set` text.
    function pendingDeleteName() {
        const name = root.vm.pendingDelete.displayName ?? "";
        return name.length > 0 ? name : (Strings.texts["not_set"] ?? "");
    }

    background: null

    BetterToast {
        id: errorToasts

        source: root.vm
        type: "Error"
    }

    BetterToast {
        source: root.vm
        type: "Info"
    }

    LocalNetworkPermissionFlow {
        requests: root.vm
        onPermissionGranted: root.vm.onLocalNetworkPermissionGranted()
    }

    CameraPermissionFlow {
        requests: root.vm
        onPermissionGranted: root.vm.onCameraPermissionGranted()
    }

    NotificationPermissionFlow {
        requests: root.vm
        onPermissionGranted: root.vm.onNotificationPermissionGranted()
    }

    BaseView {
        id: base

        objectName: "settingsBase"
        anchors.fill: parent
        title: Strings.texts["title_settings_view"] ?? ""
        // While the scanner is open, back goes back inside it (from its manual page to the scanner) or
        // closes it, and the page stays.
        backAction: function () {
            if (root.scannerOpen && scanner.item)
                (scanner.item as QrScannerView).back();
            else if (root.scannerOpen)
                root.vm.onQrScannerViewDismissed();
            else
                root.vm.back();
        }

        actions: IconButton {
            id: moreButton

            objectName: "moreOptionsButton"
            glyph: Icons.moreVert
            iconColor: MaterialDefaults.contentOnSurface
            Accessible.name: Strings.texts["more_options"] ?? ""
            onClicked: moreMenu.open()

            // A tap outside, Escape or the back key closes it; it takes the focus while open, so Tab moves
            // through its entries.
            Popup {
                id: moreMenu

                objectName: "moreOptionsMenu"
                x: moreButton.width - width
                y: moreButton.height
                focus: true
                padding: 0
                topPadding: 8
                bottomPadding: 8
                closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
                enter: null
                exit: null
                background: Rectangle {
                    radius: 4
                    color: "#F3EDF7"
                    border.width: 1
                    border.color: "#1F000000"
                }
                contentItem: Column {
                    Repeater {
                        // The account page only once a web base address is set that the desktop can open.
                        model: (root.state.offersManageAccount === true ? [{ name: "manageAccountItem", glyph: Icons.manageAccounts, key: "manage_account" }] : []).concat([{ name: "aboutItem", glyph: Icons.info, key: "title_about_view" }])

                        T.AbstractButton {
                            id: item

                            required property var modelData
                            required property int index

                            objectName: modelData.name
                            implicitWidth: Math.max(160, itemRow.implicitWidth + 24)
                            implicitHeight: 48
                            background: Rectangle {
                                color: item.down ? "#1F000000" : "transparent"

                                FocusRing {
                                    anchors.margins: 2
                                    shown: item.visualFocus
                                }
                            }
                            contentItem: Item {}
                            // The menu closes before the link opens or the about page shows.
                            onClicked: {
                                moreMenu.close();
                                if (modelData.name === "manageAccountItem")
                                    root.vm.openManageAccount();
                                else
                                    root.vm.openAbout();
                            }

                            Row {
                                id: itemRow

                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: Theme.ItemStartEndSpacing

                                MaterialIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    glyph: item.modelData.glyph
                                    color: MaterialDefaults.contentOnSurface
                                }

                                Label {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: Strings.texts[item.modelData.key] ?? ""
                                    font.pixelSize: 14
                                    color: "#1D1B20"
                                }
                            }
                        }
                    }
                }
            }
        }

        ScreenScrollView {
            id: scroll

            objectName: "settingsContent"
            anchors.fill: parent

            // The connection section.
            Column {
                objectName: "connectionSection"
                width: parent.width
                spacing: Theme.ItemTopBottomSpacing

                Label {
                    width: parent.width
                    wrapMode: Text.Wrap
                    font.pixelSize: MaterialDefaults.titleLarge
                    color: MaterialDefaults.contentOnSurface
                    text: Strings.texts["robot_server"] ?? ""
                }

                InlineIconText {}

                WarnBox {
                    id: vpnWarning

                    objectName: "vpnWarning"
                    visible: root.state.showVpnWarning === true

                    // As wide as the box leaves beside its icon, not the column's width: the column takes its
                    // width from its children, so it would not wrap without the button below.
                    Label {
                        width: Math.min(implicitWidth, vpnWarning.width - 20 - 24 - Theme.ItemStartEndSpacing)
                        wrapMode: Text.Wrap
                        font.pixelSize: MaterialDefaults.bodyLarge
                        text: Strings.texts["vpn_detected_please_disable"] ?? ""
                    }

                    // Only where the desktop has a network page to open.
                    TextButton {
                        objectName: "openVpnSettingsButton"
                        visible: root.state.offersVpnSettings === true
                        implicitHeight: 30
                        leftPadding: 0
                        rightPadding: 0
                        text: Strings.texts["open_vpn_settings"] ?? ""
                        onClicked: root.vm.openVPNSettings()
                    }
                }

                Column {
                    width: parent.width
                    spacing: Theme.ItemTopBottomSpacing

                    // The whole row, icon and text, opens the scanner.
                    T.AbstractButton {
                        id: scanRow

                        objectName: "scanButton"
                        width: parent.width
                        implicitHeight: Math.max(MaterialDefaults.iconButtonSize, scanText.implicitHeight)
                        Accessible.name: scanText.text
                        onClicked: root.vm.onScanClientIp()
                        background: Rectangle {
                            radius: 8
                            color: "#1F000000"
                            visible: scanRow.down
                        }
                        contentItem: Item {}

                        FocusRing {
                            shown: scanRow.visualFocus
                            cornerRadius: 8
                        }

                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: Theme.ItemStartEndSpacing

                            Item {
                                anchors.verticalCenter: parent.verticalCenter
                                width: MaterialDefaults.iconButtonSize
                                height: MaterialDefaults.iconButtonSize

                                MaterialIcon {
                                    anchors.centerIn: parent
                                    glyph: Icons.qrCodeScanner
                                    size: 30
                                    color: "black"
                                }
                            }

                            Label {
                                id: scanText

                                objectName: "scanRowText"
                                anchors.verticalCenter: parent.verticalCenter
                                width: scanRow.width - MaterialDefaults.iconButtonSize - Theme.ItemStartEndSpacing
                                wrapMode: Text.Wrap
                                font.pixelSize: MaterialDefaults.titleLarge
                                color: MaterialDefaults.contentOnSurface
                                text: Strings.texts["scan_qr_code_prompt"] ?? ""
                            }
                        }
                    }

                    Column {
                        objectName: "savedConnections"
                        width: parent.width
                        spacing: 8
                        visible: connectionRows.count > 0

                        Repeater {
                            id: connectionRows

                            model: root.vm.lists.connections ?? null

                            // displayName and current come from the model's roles of the same names.
                            ConnectionConfigRow {
                                required property int position

                                objectName: "connectionRow"
                                width: parent.width
                                onSelected: root.vm.onConnectionConfigSelected(position)
                                onDeleteRequested: root.vm.onRequestDeleteConnectionConfig(position)
                            }
                        }
                    }
                }
            }

            // The time format: 12-hour first, whatever the locale.
            Column {
                objectName: "timeFormatSection"
                width: parent.width
                spacing: Theme.ItemTopBottomSpacing

                Label {
                    font.pixelSize: MaterialDefaults.titleLarge
                    color: MaterialDefaults.contentOnSurface
                    text: Strings.texts["time_format"] ?? ""
                }

                SegmentedButtonRow {
                    objectName: "timeFormatSegments"
                    width: 300
                    model: [Strings.texts["_12_hour"] ?? "", Strings.texts["_24_hour"] ?? ""]
                    currentIndex: root.state.timeFormat === "TWELVE_HOUR" ? 0 : root.state.timeFormat === "TWENTY_FOUR_HOUR" ? 1 : -1
                    onActivated: index => root.vm.onTimeFormatSelected(index)
                }
            }

            Column {
                objectName: "notificationsSection"
                width: parent.width
                spacing: Theme.ItemTopBottomSpacing

                Label {
                    width: parent.width
                    wrapMode: Text.Wrap
                    font.pixelSize: MaterialDefaults.titleLarge
                    color: MaterialDefaults.contentOnSurface
                    text: Strings.texts["receive_notifications"] ?? ""
                }

                Label {
                    width: parent.width
                    wrapMode: Text.Wrap
                    font.pixelSize: MaterialDefaults.bodyLarge
                    color: MaterialDefaults.contentOnSurface
                    text: Strings.texts["receive_notifications_desc"] ?? ""
                }

                StateSwitch {
                    objectName: "notificationsSwitch"
                    checked: root.state.enableReceiveNotifications === true
                    onCheckedChangeRequested: value => root.vm.onReceiveNotificationsChanged(value)
                }
            }

            // Offered on this desktop: a window can fill the screen here.
            Column {
                objectName: "fullScreenSection"
                width: parent.width
                spacing: Theme.ItemTopBottomSpacing

                Label {
                    font.pixelSize: MaterialDefaults.titleLarge
                    color: MaterialDefaults.contentOnSurface
                    text: Strings.texts["full_screen"] ?? ""
                }

                StateSwitch {
                    objectName: "fullScreenSwitch"
                    checked: root.state.fullScreen === true
                    onCheckedChangeRequested: value => root.vm.onFullScreen(value)
                }
            }

            // The desktop's language page where it has one; elsewhere the sentence says how the language is chosen.
            OutlinedButton {
                objectName: "languageSettingsButton"
                visible: root.state.offersLanguageSettings === true
                text: Strings.texts["language_settings"] ?? ""
                onClicked: root.vm.openAppLanguageSettings()
            }

            Label {
                objectName: "languageFollowsDesktop"
                visible: root.state.offersLanguageSettings !== true
                width: parent.width
                wrapMode: Text.Wrap
                font.pixelSize: MaterialDefaults.bodyLarge
                color: MaterialDefaults.contentOnSurface
                text: Strings.texts["language_follows_desktop"] ?? ""
            }
        }

        // The scanner over the sections, one instance per showing. Focus and the keyboard go first, so
        // nothing underneath keeps typing into a field.
        Loader {
            id: scanner

            objectName: "qrScannerLoader"
            anchors.fill: parent
            active: false
            // The keys go to the scanner while it shows.
            onLoaded: (scanner.item as QrScannerView).forceActiveFocus()
            sourceComponent: QrScannerView {
                onDismiss: root.vm.onQrScannerViewDismissed()
                onFinished: text => root.vm.onQrScannerViewFinished(text)
                onFailure: errorText => root.vm.onQrScannerViewFailure(errorText)
            }
        }
    }

    onScannerOpenChanged: {
        if (root.scannerOpen) {
            root.forceActiveFocus();
            Qt.inputMethod.hide();
        } else {
            // What the scanner failed at goes with it, not over the sections it uncovers.
            errorToasts.clear();
        }
        scanner.active = root.scannerOpen;
    }
    Component.onCompleted: scanner.active = root.scannerOpen

    LoadingAlert {
        objectName: "connectingAlert"
        show: root.state.showConnecting === true
        title: Strings.texts["connecting"] ?? ""
        buttonText: Strings.texts["cancel"] ?? ""
        onHide: {
            root.vm.onDismissAlerts();
            root.vm.onCancelConnect();
        }
    }

    ErrorAlert {
        objectName: "connectionErrorAlert"
        errorMessage: root.state.showError ?? null
        retryAvailable: true
        onDismiss: root.vm.onDismissAlerts()
        onRetry: root.vm.onRetry()
    }

    SuccessAlert {
        objectName: "connectionSuccessfulAlert"
        show: root.state.showConnectionSuccessfulAlert === true
        message: Strings.texts["connection_successful"] ?? ""
        onDismiss: root.vm.onDismissAlerts()
    }

    DangerAlert {
        objectName: "deleteConnectionAlert"
        show: root.vm.pendingDelete.displayName !== undefined
        title: Strings.texts["delete_connection"] ?? ""
        message: Strings.format(Strings.texts["delete_connection_config_confirm"] ?? "", [root.pendingDeleteName()])
        onConfirm: root.vm.onConfirmDeleteConnectionConfig()
        onDismiss: root.vm.onDismissDeleteConnectionConfig()
    }
}
