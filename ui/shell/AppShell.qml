import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyvane

ApplicationWindow {
    id: root

    width: 480
    height: 800
    visible: true
    Material.theme: Material.Light

    StackView {
        id: stack

        // Keeps the first `keep` pages and pushes `push`, as the navigator's back stack now reads.
        function show(keep, push) {
            const items = []
            for (const entry of push)
                items.push(routePage, {"entry": entry})
            if (items.length === 0)
                stack.pop(keep > 0 ? stack.get(keep - 1) : null)
            else if (keep < stack.depth)
                stack.replace(stack.get(keep), items)
            else
                stack.push(items)
        }

        anchors.fill: parent
        Component.onCompleted: show(0, Navigation.pages())
    }

    Connections {
        function onStackChanged(keep, push) {
            stack.show(keep, push)
        }

        // A tap moves the bar's own selection; the navigator's answer sets it back to the shown screen's tab.
        function onTabsChanged() {
            tabBar.currentIndex = Navigation.currentTab
        }

        target: Navigation
    }

    Component {
        id: routePage

        RoutePage {}
    }

    footer: TabBar {
        id: tabBar

        visible: Navigation.tabs.length > 0
        currentIndex: Navigation.currentTab

        Repeater {
            model: Navigation.tabs

            TabButton {
                required property var modelData
                required property int index

                text: Strings.texts[modelData.titleKey] ?? ""
                onClicked: Navigation.selectTab(index)
            }
        }
    }
}
