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
        autoPlay: true
        // A player made again (the count came back) can stay on its first frame although it plays on its own
        // at the first start: it is started once its animation is ready.
        onStatusChanged: {
            if (status === LottieAnimation.Ready)
                start()
        }
    }
}
