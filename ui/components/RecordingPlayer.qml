import QtQuick
import QtQuick.Templates as T
import QtMultimedia
import Tallyvane

// A call recording's player: its title, play or pause, a seek bar and the position and length, in SkyBlue on
// the surface-variant colour with rounded corners. It plays a local file (the caller's private copy: the
// player cannot send the recording service's credential itself); without one the controls stay disabled.
Rectangle {
    id: root

    // A local file; empty while there is none.
    property url source
    property string title
    // Made with the first file: the media back end and the sound device are opened only when there is
    // something to play.
    property MediaPlayer player: null
    readonly property bool playing: root.player !== null && root.player.playbackState === MediaPlayer.PlayingState
    readonly property real position: root.player ? root.player.position : 0
    readonly property real duration: root.player ? root.player.duration : 0

    // "m:ss" of a time in milliseconds.
    function clockText(ms) {
        const seconds = Math.max(0, Math.floor(ms / 1000))
        const rest = seconds % 60
        return Math.floor(seconds / 60) + ":" + (rest < 10 ? "0" : "") + rest
    }

    implicitWidth: 320
    implicitHeight: layout.implicitHeight + 16
    radius: 15
    clip: true
    color: MaterialDefaults.surfaceVariant

    onSourceChanged: {
        if (root.player || root.source.toString() === "")
            return
        const made = playerMaker.createObject(root)
        made.source = Qt.binding(() => root.source)
        root.player = made
    }
    Component.onCompleted: root.sourceChanged()

    Component {
        id: playerMaker

        MediaPlayer {
            audioOutput: AudioOutput {}
        }
    }

    function togglePlaying() {
        if (!root.player)
            return
        if (root.playing) {
            root.player.pause()
            return
        }
        root.player.play()
    }

    Column {
        id: layout

        x: 12
        y: 8
        width: root.width - 24

        Text {
            objectName: "recordingTitle"
            width: parent.width
            text: root.title
            color: Theme.SkyBlue
            font.pixelSize: MaterialDefaults.titleMedium
            elide: Text.ElideRight
        }

        Row {
            width: parent.width
            spacing: 4

            IconButton {
                id: playButton

                objectName: "playPauseButton"
                anchors.verticalCenter: parent.verticalCenter
                enabled: String(root.source) !== ""
                glyph: root.playing ? "\ue034" : Icons.playArrow // pause, play
                iconColor: Theme.SkyBlue
                onClicked: root.togglePlaying()
            }

            T.Slider {
                id: seek

                objectName: "seekBar"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - playButton.width - times.width - 2 * parent.spacing
                height: MaterialDefaults.iconButtonSize
                enabled: String(root.source) !== "" && root.player !== null && root.player.seekable
                from: 0
                to: Math.max(1, root.duration)
                // Follows the player except while the thumb is dragged.
                value: seek.pressed ? seek.value : root.position
                onMoved: root.player.setPosition(Math.round(seek.value))

                background: Item {
                    x: seek.leftPadding
                    y: seek.topPadding + (seek.availableHeight - height) / 2
                    width: seek.availableWidth
                    height: 4

                    Rectangle {
                        anchors.fill: parent
                        radius: 2
                        color: Theme.SkyBlue
                        opacity: 0.3
                    }

                    Rectangle {
                        width: seek.visualPosition * parent.width
                        height: parent.height
                        radius: 2
                        color: Theme.SkyBlue
                    }
                }

                handle: Rectangle {
                    objectName: "seekThumb"
                    x: seek.leftPadding + seek.visualPosition * (seek.availableWidth - width)
                    y: seek.topPadding + (seek.availableHeight - height) / 2
                    width: 16
                    height: 16
                    radius: 8
                    color: Theme.SkyBlue
                }
            }

            Text {
                id: times

                objectName: "recordingTimes"
                anchors.verticalCenter: parent.verticalCenter
                text: root.clockText(root.position) + " / " + root.clockText(root.duration)
                color: Theme.SkyBlue
                font.pixelSize: MaterialDefaults.bodySmall
            }
        }
    }
}
