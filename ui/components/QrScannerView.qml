import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtMultimedia
import Tallyvane
import Tallyvane.Camera

// The full-screen QR scanner overlay that adds a connection: the camera in a 300x300 frame with the torch
// and "enter code manually" below it, the error panel once the camera has failed, the image choice on a
// machine without a camera, the manual code page, and the close cross at the top end over all of them.
// Outside the manual page an image of a code is also taken: opened with "Open an image of the code",
// dropped on the overlay or pasted (Ctrl+V); it goes through the camera's decoder. Create it to show it and destroy it on `dismiss`:
// each creation is one showing (one breadcrumb, fresh state). `finished` follows `dismiss` with the
// accepted connection-code text (a typed code arrives as {"accessCode":"..."}); `failure` tells of a camera
// failure, after which only manual entry and close remain. Taps on it go nowhere else. It keeps the focus
// inside itself (the manual page's field while that page shows); `back()` is the back keys' step: from the
// manual page back to the scanner, else closed.
FocusScope {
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

    readonly property bool takesImages: scanner.panel !== "ManualEntry"

    function back() {
        if (scanner.panel === "ManualEntry")
            scanner.cancelManualEntry();
        else
            scanner.close();
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    DropArea {
        objectName: "imageDropArea"
        anchors.fill: parent
        enabled: root.takesImages
        onEntered: drag => drag.accepted = drag.hasUrls
        onDropped: drop => {
            if (!drop.hasUrls)
                return;
            drop.accept();
            scanner.dropImage(drop.urls[0]);
        }
    }

    Shortcut {
        sequences: [StandardKey.Paste]
        enabled: root.takesImages
        onActivated: scanner.pasteImage()
    }

    FileDialog {
        id: imageDialog

        objectName: "imageDialog"
        // Followed: the overlay may be made before it is put in a window.
        parentWindow: root.Window.window
        title: Strings.texts["qr_scanner_open_image"] ?? ""
        fileMode: FileDialog.OpenFile
        nameFilters: [(Strings.texts["qr_image_files"] ?? "") + " (*.png *.jpg *.jpeg)"]
        onAccepted: scanner.openImage(selectedFile)
    }

    Loader {
        objectName: "manualPage"
        anchors.fill: parent
        active: scanner.panel === "ManualEntry"
        // Its code field takes the keys, wherever the focus was (the button that opened the page).
        onLoaded: (item as ManualCodeEntryView).forceActiveFocus()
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
                objectName: "noCameraPanel"
                width: parent.width
                visible: scanner.panel === "NoCamera"
                padding: 16

                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, parent.width - 64)
                    text: Strings.texts["qr_scanner_no_camera"] ?? ""
                    color: MaterialDefaults.contentOnSurface
                    font.pixelSize: MaterialDefaults.bodyLarge
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }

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
                            onNoVideoInput: scanner.noCamera()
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

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: openImageButton.width
                height: openImageButton.height + (scanner.panel === "Failed" ? 0 : Theme.ItemTopBottomSpacing)
                visible: root.takesImages

                TextButton {
                    id: openImageButton

                    objectName: "openImageButton"
                    y: parent.height - height
                    enabled: !scanner.readingImage
                    text: Strings.texts["qr_scanner_open_image"] ?? ""
                    onClicked: imageDialog.open()
                }
            }

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: manualChoiceButton.width
                height: manualChoiceButton.height
                visible: scanner.panel === "NoCamera"

                TextButton {
                    id: manualChoiceButton

                    objectName: "manualChoiceButton"
                    text: Strings.texts["enter_code_manually_instead"] ?? ""
                    onClicked: scanner.openManualEntry()
                }
            }

            Label {
                objectName: "imageProblem"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, parent.width - 64)
                topPadding: 8
                visible: root.takesImages && text !== ""
                text: {
                    const key = {
                        "Unreadable": "qr_image_unreadable",
                        "NoCode": "qr_image_no_code",
                        "NotAConnectionCode": "qr_image_not_connection_code"
                    }[scanner.imageProblem];
                    return key ? (Strings.texts[key] ?? "") : "";
                }
                color: MaterialDefaults.error
                font.pixelSize: MaterialDefaults.bodySmall
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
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
