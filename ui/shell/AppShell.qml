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

    // The desktop's back keys, in one place for every screen: Escape, BackSpace, Alt+Left (the desktop's
    // Back) and the mouse's back button run the shown screen's back action, as its back arrow does. A key
    // comes here only when nothing under the focus took it: a text field keeps its BackSpace, and a menu or
    // a dialog its Escape (they lie in the window's overlay, outside the pages and the tab bar).
    function backKey(event) {
        const back = event.matches(StandardKey.Cancel) || event.matches(StandardKey.Back)
            || event.key === Qt.Key_Back || (event.key === Qt.Key_Backspace && event.modifiers === Qt.NoModifier);
        if (!back)
            return;
        event.accepted = true;
        if (!stack.goBack())
            Navigation.back();
    }

    Item {
        id: pageArea

        anchors.top: parent.top
        anchors.bottom: tabView.top
        width: parent.width
        focus: true
        Keys.onPressed: event => root.backKey(event)

        PageStack {
            id: stack

            objectName: "pageStack"
            anchors.fill: parent
            focus: true
            page: RoutePage {}
            onRemoved: entry => Navigation.release(entry.entryId)
            Component.onCompleted: stack.show(0, Navigation.pages())
        }

        // Over the pages, so the mouse's back button reaches it whatever lies under the pointer; it takes
        // no other button.
        Item {
            anchors.fill: parent

            TapHandler {
                acceptedButtons: Qt.BackButton
                onTapped: {
                    if (!stack.goBack())
                        Navigation.back();
                }
            }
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
        Keys.onPressed: event => root.backKey(event)
    }
}
