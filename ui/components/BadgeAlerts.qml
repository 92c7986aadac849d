import QtQuick
import Tallyvane

// The connection banners at the top of a screen's content: no Wi-Fi and no internet, from the frame state.
// A banner slides down and fades in when its condition turns true, and slides up and fades out when it turns
// false, taking its full height until it has gone; one whose condition holds at first is shown at once.
Column {
    id: root

    property bool showNoWifi: Frame.state.showNoWifiBanner
    property bool showNoInternet: Frame.state.showNoInternetBanner

    component Region: Item {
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

    width: parent ? parent.width : 0

    Region {
        objectName: "noWifiBanner"
        shown: root.showNoWifi

        banner: Badge {
            text: Strings.texts.no_wifi_check_wifi
            glyph: Icons.wifiOff
            backgroundColor: Theme.Orange
        }
    }

    Region {
        objectName: "noInternetBanner"
        shown: root.showNoInternet

        banner: Badge {
            text: Strings.texts.no_internet_connection
            glyph: Icons.signalCellularNodata
            backgroundColor: Theme.Orange
        }
    }
}
