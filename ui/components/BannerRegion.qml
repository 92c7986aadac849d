import QtQuick

// One connection banner's place in BadgeAlerts: slides down and fades in while `shown`, and back up and out
// when it stops; only a change of `shown` animates.
Item {
    id: region

    property bool shown
    // Made only while the region shows: most screens never show a banner.
    property Component banner
    property bool animated: false
    // 0 hidden (wholly above its place, transparent), 1 shown; only a change of `shown` animates it.
    property real progress: region.shown ? 1 : 0

    z: 5
    width: parent ? parent.width : 0
    height: holder.height
    visible: region.shown || region.progress > 0

    Behavior on progress {
        enabled: region.animated

        NumberAnimation {
            duration: 300
            easing.type: Easing.OutCubic
        }
    }

    Item {
        id: holder

        width: parent.width
        height: childrenRect.height
        y: -(1 - region.progress) * height
        opacity: region.progress

        Loader {
            width: parent.width
            active: region.visible
            sourceComponent: region.banner
        }
    }

    Component.onCompleted: region.animated = true
}
