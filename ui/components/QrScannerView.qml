import QtQuick
import QtQuick.Controls
import QtMultimedia
import Tallyvane
import Tallyvane.Camera

// The full-screen QR scanner overlay that adds a connection: the camera in a 300x300 frame with the torch
// and "enter code manually" below it, the error panel once the camera has failed, the manual code page,
// and the close cross at the top end over all of them. Create it to show it and destroy it on `dismiss`:
// each creation is one showing (one breadcrumb, fresh state). `finished` follows `dismiss` with the
// accepted connection-code text (a typed code arrives as {"accessCode":"..."}); `failure` tells of a camera
// failure, after which only manual entry and close remain. Taps on it go nowhere else.
Item {
    id: root

    signal dismiss
    signal finished(string text)
    signal failure(string errorText)

    QrScannerModel {
        id: scanner

        onDismiss: root.dismiss()
        onFinished: text => root.finished(text)
        onFailure: errorText => root.failure(errorText)
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    Loader {
        objectName: "manualPage"
        anchors.fill: parent
        active: scanner.panel === "ManualEntry"
        sourceComponent: ManualCodeEntryView {
            onCancel: scanner.cancelManualEntry()
            onSubmit: code => scanner.submitManualCode(code)
            onClose: scanner.close()
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: scanner.panel !== "ManualEntry"
        color: "white"

        Column {
            anchors.centerIn: parent
            width: parent.width

            Column {
                objectName: "errorPanel"
                width: parent.width
                visible: scanner.panel === "Failed"
                padding: 16
                spacing: 16

                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, parent.width - 32)
                    text: Strings.texts["qr_scanner_error"] ?? ""
                    color: MaterialDefaults.error
                    font.pixelSize: MaterialDefaults.bodyLarge
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }

                Label {
                    objectName: "errorMessage"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, parent.width - 64)
                    text: scanner.errorMessage
                    color: MaterialDefaults.contentOnSurface
                    font.pixelSize: MaterialDefaults.bodySmall
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }

                TextButton {
                    objectName: "manualInsteadButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Strings.texts["enter_code_manually_instead"] ?? ""
                    onClicked: scanner.openManualEntry()
                }
            }

            Item {
                objectName: "cameraFrame"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 300
                height: 300
                visible: scanner.panel === "Scanning"
                clip: true

                // Made only while scanning: the camera goes while the manual page or the error panel is up.
                Loader {
                    anchors.fill: parent
                    active: scanner.panel === "Scanning"
                    sourceComponent: Item {
                        VideoOutput {
                            id: preview

                            anchors.fill: parent
                            fillMode: VideoOutput.PreserveAspectCrop
                        }

                        QrCamera {
                            videoOutput: preview
                            torchOn: scanner.torchOn
                            onDecoded: text => scanner.scanResult(text)
                            onFailed: errorText => scanner.scanFailure(errorText)
                        }
                    }
                }

                // The picture's rounded corners: the panel's white over what lies outside a 14 dp rounded
                // square. A border's inner edge is rounded by its outer radius less its width, so a border
                // 14 wide around the frame, with corners of 28, covers exactly that and nothing inside it
                // (the frame's own clip cuts off its outer half).
                Rectangle {
                    objectName: "cameraCorners"
                    x: -14
                    y: -14
                    width: parent.width + 28
                    height: parent.height + 28
                    radius: 28
                    color: "transparent"
                    border.width: 14
                    border.color: "white"
                }

                Rectangle {
                    anchors.fill: parent
                    radius: 14
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.DarkGray
                }
            }

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: torchButton.width + 40
                height: torchButton.height + 20
                visible: scanner.panel === "Scanning"

                FilledButton {
                    id: torchButton

                    objectName: "torchButton"
                    x: 20
                    y: 20
                    height: 35
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 4
                    bottomPadding: 4
                    color: "#F9F9F9"
                    contentColor: MaterialDefaults.contentOnSurfaceVariant
                    Accessible.name: Strings.texts["flashlight"] ?? ""
                    leading: Component {
                        MaterialIcon {
                            objectName: "torchIcon"
                            glyph: scanner.torchOn ? Icons.flashOn : Icons.flashOff
                            size: 30
                        }
                    }
                    onClicked: scanner.toggleTorch()
                }
            }

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: manualEntryButton.width
                height: manualEntryButton.height + Theme.ItemTopBottomSpacing
                visible: scanner.panel === "Scanning"

                TextButton {
                    id: manualEntryButton

                    objectName: "manualEntryButton"
                    y: Theme.ItemTopBottomSpacing
                    text: Strings.texts["enter_code_manually"] ?? ""
                    onClicked: scanner.openManualEntry()
                }
            }
        }
    }

    IconButton {
        objectName: "closeButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: Theme.ContainerPaddingNormal
        anchors.rightMargin: Theme.ContainerPaddingNormal
        glyph: Icons.close
        iconSize: 30
        onClicked: scanner.close()
    }
}
