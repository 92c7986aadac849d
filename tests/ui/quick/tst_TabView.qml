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

        // A bar over a list of its own, handed anew as the host hands one after every move.
        Component {
            id: ownBar

            TabView {
                width: scene.width
                currentIndex: 0
            }
        }

        Component {
            id: tapSpy

            SignalSpy {
                signalName: "tabClicked"
            }
        }

        function tabOf(view, index) {
            return findChild(view, "tab" + index)
        }

        // The host's tabs as it hands them while the tab at `selected` is shown: a new list of new entries.
        function tabsSelecting(selected) {
            return Navigation.tabs.map((tab, index) => Object.assign({}, tab, {"selected": index === selected}))
        }

        // Each item's icon, or its alert animation while it has a count, is named by the item's title.
        function test_icons_carry_the_title_as_their_name() {
            const view = createTemporaryObject(bar, scene, {"alertArchive": Archives.valid})
            const titles = ["Pending", "Quick", "Robots", "Prints"]
            for (let index = 0; index < titles.length; ++index) {
                const tab = tabOf(view, index)
                const alert = findChild(tab, "alert")
                const shown = [findChild(tab, "glyphIcon"), findChild(tab, "drawnIcon")]
                              .filter(icon => icon.visible).concat(alert.active ? [alert] : [])
                compare(shown.length, 1, titles[index])
                compare(shown[0].Accessible.name, titles[index])
            }
        }

        // A tap that comes after the host handed a new list (after a move to the second tab), before the bar
        // has been drawn again, and a tap pressed before that and released after it, each reach their own
        // tab, once.
        function test_a_tap_around_a_new_list_reaches_only_its_tab_data() {
            return [{"tag": "tapAfterTheList", "pressBefore": false},
                    {"tag": "listBetweenPressAndRelease", "pressBefore": true}]
        }

        function test_a_tap_around_a_new_list_reaches_only_its_tab(data) {
            const view = createTemporaryObject(ownBar, scene, {"tabs": tabsSelecting(0)})
            const spy = createTemporaryObject(tapSpy, scene, {"target": view})
            waitForRendering(view)
            if (data.pressBefore)
                mousePress(tabOf(view, 2))
            view.tabs = tabsSelecting(1)
            if (data.pressBefore)
                mouseRelease(tabOf(view, 2))
            else
                mouseClick(tabOf(view, 2))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 2)
        }

        // Without tabs (the welcome page and what opens from it) the bar takes no room and draws nothing.
        function test_without_tabs_the_bar_takes_no_room() {
            const view = createTemporaryObject(ownBar, scene, {"tabs": tabsSelecting(0)})
            compare(view.height, MaterialDefaults.navigationBarHeight)
            verify(view.visible)
            view.tabs = []
            compare(view.height, 0)
            verify(!view.visible)
        }

        // A title wider than its item, in the bold of the selected item, goes on further lines (or smaller)
        // and is never cut: the whole of it is drawn inside its item and above the bar's bottom edge.
        function test_long_titles_fit_data() {
            return [{"tag": "words", "title": "Tareas pendientes de hoy"},
                    {"tag": "oneLongWord", "title": "Druckauftragswarteschlange"},
                    {"tag": "short", "title": "Robots"}]
        }

        function test_long_titles_fit(data) {
            const titled = tabsSelecting(0)
            titled[0] = Object.assign({}, titled[0], {"title": data.title})
            const view = createTemporaryObject(ownBar, scene, {"tabs": titled})
            waitForRendering(view)
            const title = findChild(tabOf(view, 0), "tabTitle")
            verify(title.font.bold)
            verify(!title.truncated, data.title)
            verify(title.contentWidth <= title.width + 0.5, data.title)
            const bottom = title.mapToItem(view, 0, title.height).y
            verify(bottom <= view.height, data.title)
            verify(title.contentHeight <= title.height + 0.5, data.title)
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
