import QtQuick
import QtTest
import Tallyvane

// The scene the objects under test are made in: a TestCase itself is never visible.
Item {
    id: scene

    width: 400
    height: 400

    TestCase {
        id: testCase

        name: "StatusIndicators"
        when: windowShown

        Component {
            id: band

            ZorvConnectionStateBadge {
                width: 400
            }
        }

        Component {
            id: spinner

            RefreshingIcon {}
        }

        Component {
            id: alerts

            BadgeAlerts {
                width: 400
            }
        }

        // Polls come every second and most are answered at once: one answered before the spinner's delay has
        // passed leaves nothing running and nothing shown.
        function test_aPollAnsweredBeforeTheDelayShowsNothing() {
            const icon = createTemporaryObject(spinner, scene)
            icon.refreshing = true
            verify(!icon.visible)
            verify(findChild(icon, "delay").running)
            icon.refreshing = false
            verify(!findChild(icon, "delay").running)
            verify(!findChild(icon, "fade").running)
            compare(icon.opacity, 0)
            verify(!icon.visible)
        }

        function test_aLongRefreshShowsTheSpinnerUntilItEnds() {
            const icon = createTemporaryObject(spinner, scene)
            icon.refreshing = true
            tryCompare(icon, "opacity", 1)
            verify(icon.visible)
            icon.refreshing = false
            tryCompare(icon, "visible", false)
            compare(icon.opacity, 0)
        }

        function test_aSpinnerMadeDuringARefreshShows() {
            const icon = createTemporaryObject(spinner, scene, {
                                                   "refreshing": true
                                               })
            tryCompare(icon, "opacity", 1)
        }

        function test_theBandIsColouredAndLabelledByTheLinkState_data() {
            return [{
                        "tag": "CONNECTED",
                        "color": Theme.DarkGreen,
                        "label": "connected"
                    }, {
                        "tag": "CONNECTING",
                        "color": Theme.SkyBlue,
                        "label": "connecting"
                    }, {
                        "tag": "DISCONNECTED",
                        "color": Theme.DarkGray,
                        "label": "disconnected"
                    }]
        }

        function test_theBandIsColouredAndLabelledByTheLinkState(data) {
            const shown = createTemporaryObject(band, scene, {
                                                    "shown": true,
                                                    "linkStatus": data.tag
                                                })
            compare(shown.color, data.color)
            compare(findChild(shown, "bandLabel").text, Strings.texts[data.label])
            verify(shown.height > 20)
        }

        function test_withoutARobotServerTheBandTakesNoRoom() {
            const hidden = createTemporaryObject(band, scene, {
                                                     "shown": false
                                                 })
            compare(hidden.visible, false)
            compare(hidden.height, 0)
        }

        function test_aBannerShownAtFirstIsThereAtOnceAndLeavesAfterItsSlide() {
            const banners = createTemporaryObject(alerts, scene, {
                                                      "showNoWifi": true,
                                                      "showNoInternet": false
                                                  })
            const noWifi = findChild(banners, "noWifiBanner")
            const noInternet = findChild(banners, "noInternetBanner")
            verify(noWifi.visible)
            compare(noInternet.visible, false)
            compare(banners.height, noWifi.height)

            banners.showNoWifi = false
            // Still there while it slides out, gone once it has.
            verify(noWifi.visible)
            tryCompare(noWifi, "visible", false)
            tryCompare(banners, "height", 0)

            banners.showNoInternet = true
            verify(noInternet.visible)
            tryCompare(noInternet, "progress", 1)
        }
    }
}
