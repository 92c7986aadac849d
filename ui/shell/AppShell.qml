import QtQuick
import Tallyvane

// The app's window: the navigator's pages above the bottom tab bar. Plain Qt Quick, so a first frame without
// controls loads no Controls module; a page made of controls brings the module and its Material style itself.
Window {
    id: root

    width: 480
    height: 800
    visible: true

    // The window's content, as its pages see it: the area above the tab bar, where a page's toasts are drawn
    // (an application window's content leaves its footer out in the same way).
    readonly property Item contentItem: pageArea

    Item {
        id: pageArea

        anchors.top: parent.top
        anchors.bottom: tabView.top
        width: parent.width

        PageStack {
            id: stack

            objectName: "pageStack"
            anchors.fill: parent
            page: RoutePage {}
            onRemoved: entry => Navigation.release(entry.entryId)
            Component.onCompleted: stack.show(0, Navigation.pages())
        }
    }

    Connections {
        function onStackChanged(keep, push) {
            stack.show(keep, push)
        }

        target: Navigation
    }

    // On every screen, the onboarding and the menu screens included.
    TabView {
        id: tabView

        objectName: "tabView"
        anchors.bottom: parent.bottom
        width: parent.width
        tabs: Navigation.tabs
        currentIndex: Navigation.currentTab
        alertArchive: Navigation.alertArchive
        onTabClicked: index => Navigation.selectTab(index)
    }
}
