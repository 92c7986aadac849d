import QtQuick
import Tallyvane

// The connection banners at the top of a screen's content: no Wi-Fi and no internet, from the frame state.
// A banner slides down and fades in when its condition turns true, and slides up and fades out when it turns
// false, taking its full height until it has gone; one whose condition holds at first is shown at once.
Column {
    id: root

    property bool showNoWifi: Frame.state.showNoWifiBanner
    property bool showNoInternet: Frame.state.showNoInternetBanner

    width: parent ? parent.width : 0

    BannerRegion {
        objectName: "noWifiBanner"
        shown: root.showNoWifi

        banner: Badge {
            text: Strings.texts.no_wifi_check_wifi
            glyph: Icons.wifiOff
            backgroundColor: Theme.Orange
        }
    }

    BannerRegion {
        objectName: "noInternetBanner"
        shown: root.showNoInternet

        banner: Badge {
            text: Strings.texts.no_internet_connection
            glyph: Icons.signalCellularNodata
            backgroundColor: Theme.Orange
        }
    }
}
