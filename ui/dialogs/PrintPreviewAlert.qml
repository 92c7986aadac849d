import QtQuick
import QtQuick.Controls
import Tallyvane

// The print preview: the receipt of the chosen request as the printer would print it (the config name, the
// request number, the title and the text) and, when the request has a call recording, its player, a note when
// the recording cannot be reached and the button that saves it to Downloads, with the download's toasts. The
// screen keeps it while a request is chosen, shown or not, so a running download outlives hiding it.
AlertFrame {
    id: root

    property int requestNumber: 0
    // The receipt's title line.
    property string printTitle
    // Absent (null) or blank: no config line.
    property var configName: null
    property string previewText
    property bool isLoading: false
    // Absent (null) or empty: the request has no recording.
    property var recordingUrl: null
    // The section's adapter (state, toasts, download), or null.
    property RecordingSectionAdapter recording: null

    readonly property bool hasRecording: root.recordingUrl !== null && root.recordingUrl !== undefined && String(root.recordingUrl) !== ""
    readonly property var section: root.recording ? root.recording.state : ({})

    signal dismiss

    title: Strings.texts["print_preview"] ?? ""
    showText: false
    showDismissButton: false
    confirmText: Strings.texts["close"] ?? ""
    labelSize: MaterialDefaults.titleLarge
    onDismissRequested: root.dismiss()
    onConfirmClicked: root.dismiss()

    Item {
        implicitWidth: 400
        implicitHeight: root.isLoading ? 200 : Math.max(200, receipt.height)
        width: parent.width
        height: parent.height

        Item {
            objectName: "previewLoading"
            visible: root.isLoading
            anchors.fill: parent

            LoadingIcon {
                anchors.centerIn: parent
                iconSize: "LARGE"
            }
        }

        Flickable {
            visible: !root.isLoading
            anchors.fill: parent
            contentHeight: receipt.height
            clip: true

            Column {
                id: receipt

                width: parent.width

                Label {
                    visible: root.configName !== null && root.configName !== undefined && !Strings.isBlank(root.configName)
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.configName ?? ""
                    font.pixelSize: MaterialDefaults.titleMedium
                    wrapMode: Text.Wrap
                }

                Label {
                    visible: root.requestNumber >= 1
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: String(root.requestNumber)
                    font.pixelSize: MaterialDefaults.titleLarge
                    font.bold: true
                }

                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.printTitle + "\n"
                    font.pixelSize: MaterialDefaults.titleLarge
                    wrapMode: Text.Wrap
                }

                Label {
                    objectName: "receiptText"
                    width: parent.width
                    text: root.previewText
                    font.pixelSize: MaterialDefaults.titleMedium
                    wrapMode: Text.Wrap
                }

                Column {
                    objectName: "recordingSection"
                    visible: root.hasRecording
                    width: parent.width

                    Item {
                        width: 1
                        height: 16
                    }

                    RecordingPlayer {
                        objectName: "recordingPlayer"
                        width: parent.width
                        // Only while the section shows: a hidden preview plays nothing.
                        source: root.show && !root.isLoading && root.recording ? root.recording.playbackSource : ""
                        title: Strings.texts["audio_recording"] ?? ""
                    }

                    Item {
                        visible: root.section.recordingUnavailable ?? false
                        width: 1
                        height: 8
                    }

                    Text {
                        objectName: "audioLoadFailed"
                        visible: root.section.recordingUnavailable ?? false
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: Strings.texts["audio_load_failed_message"] ?? ""
                        color: MaterialDefaults.error
                        font.pixelSize: MaterialDefaults.bodySmall
                        wrapMode: Text.Wrap
                    }

                    Item {
                        width: parent.width
                        height: downloadButton.implicitHeight

                        TextButton {
                            id: downloadButton

                            readonly property bool downloading: root.section.downloading ?? false

                            objectName: "downloadButton"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            enabled: !downloading && root.recording !== null
                            text: Strings.texts[downloading ? "downloading_with_ellipsis" : "download_audio"] ?? ""
                            onClicked: root.recording.download()
                        }
                    }
                }

                // The closing empty line of the receipt.
                Label {
                    width: parent.width
                    text: ""
                    font.pixelSize: MaterialDefaults.titleMedium
                }
            }
        }

        BetterToast {
            source: root.recording
            type: "Success"
            toastLayer: root.contentItem
        }
    }
}
