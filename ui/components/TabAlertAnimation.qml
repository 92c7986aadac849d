import QtQuick
import Qt.labs.lottieqt
import Tallyvane

// The tab bar's looping alert: the default animation of the dotLottie archive at `archive`; nothing while
// the archive cannot be read.
Item {
    id: root

    property string archive

    DotLottie {
        id: dotLottie

        archive: root.archive
    }

    LottieAnimation {
        objectName: "alertAnimation"
        anchors.fill: parent
        visible: dotLottie.ready
        source: dotLottie.animation
        loops: LottieAnimation.Infinite
        // Every player shares one render thread, which draws each player's next frames ahead into a cache of
        // two. Moving a player to a frame that is already drawn (what start() does once that thread runs, so
        // for every player after the first) leaves an old frame in the cache that is never shown, and the
        // player waits for the next one forever: it stood still after its first frames. Going to the last
        // frame first drops every frame drawn ahead, whatever the thread has done, and the loop goes on from
        // the first.
        autoPlay: false
        onStatusChanged: {
            if (status === LottieAnimation.Ready)
                gotoAndPlay(endFrame)
        }
    }
}
