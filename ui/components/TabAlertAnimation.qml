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
    }
}
