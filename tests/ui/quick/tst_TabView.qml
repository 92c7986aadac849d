import QtQuick
import QtTest
import Qt.labs.lottieqt
import Tallyvane
import TallyvaneTest

// The tab bar over the navigation host's tabs, which the test fills with four tabs whose counts are 0, -3, 1
// and 150, under alert archives the test made (valid, without a manifest, corrupt, missing).
Item {
    id: scene

    width: 480
    height: 200

    TestCase {
        id: testCase

        name: "TabView"
        when: windowShown

        Component {
            id: bar

            TabView {
                width: scene.width
                tabs: Navigation.tabs
                currentIndex: Navigation.currentTab
                onTabClicked: index => Navigation.selectTab(index)
            }
        }

        function tabOf(view, index) {
            return findChild(view, "tab" + index)
        }

        function test_badges_data() {
            return [{"tag": "zero", "index": 0, "badge": "", "alert": false},
                    {"tag": "negative", "index": 1, "badge": "", "alert": false},
                    {"tag": "one", "index": 2, "badge": "1", "alert": true},
                    {"tag": "large", "index": 3, "badge": "150", "alert": true}]
        }

        function test_badges(data) {
            const view = createTemporaryObject(bar, scene, {"alertArchive": Archives.valid})
            const tab = tabOf(view, data.index)
            const badge = findChild(tab, "badge")
            compare(badge.visible, data.badge.length > 0)
            if (data.badge.length > 0)
                verify(findChild(badge, "").text === data.badge || badge.children[0].text === data.badge)
            compare(findChild(tab, "alert").active, data.alert)
        }

        function test_archives_data() {
            return [{"tag": "valid", "archive": Archives.valid, "plays": true},
                    {"tag": "noManifest", "archive": Archives.noManifest, "plays": false},
                    {"tag": "corrupt", "archive": Archives.corrupt, "plays": false},
                    {"tag": "missing", "archive": Archives.missing, "plays": false}]
        }

        function test_archives(data) {
            const view = createTemporaryObject(bar, scene, {"alertArchive": data.archive})
            const alert = findChild(tabOf(view, 2), "alert")
            compare(alert.width, 40)
            compare(alert.height, 40)
            const animation = findChild(alert, "alertAnimation")
            verify(animation !== null)
            if (data.plays) {
                tryCompare(animation, "status", LottieAnimation.Ready)
                verify(animation.visible)
            } else {
                verify(!animation.visible)
            }
            // The bar keeps working: a tap moves to that tab.
            mouseClick(tabOf(view, 3))
            tryCompare(view, "currentIndex", 3)
            mouseClick(tabOf(view, 0))
            tryCompare(view, "currentIndex", 0)
        }

        function test_selection_follows_the_navigation_host() {
            const view = createTemporaryObject(bar, scene, {"alertArchive": Archives.valid})
            mouseClick(tabOf(view, 1))
            tryCompare(view, "currentIndex", 1)
            // Tapping the selected tab keeps it selected.
            mouseClick(tabOf(view, 1))
            tryCompare(view, "currentIndex", 1)
            mouseClick(tabOf(view, 2))
            tryCompare(view, "currentIndex", 2)
        }
    }
}
