import QtQuick
import Tallyvane

// The app's window: the navigator's pages (a StackView) above the bottom tab bar.
Window {
    id: root

    width: 480
    height: 800
    visible: true

    // Where a page's toasts are drawn: over the area above the tab bar, and above the dialogs' overlay (the
    // toolkit puts it at z 1000001 in the window's content), so a toast shows over an open dialog and its
    // dimming. It draws nothing else and takes no input.
    readonly property Item toastLayer: toasts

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

    Item {
        id: toasts

        anchors.fill: pageArea
        z: 1000002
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
