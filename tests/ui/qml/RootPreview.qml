import QtQuick
import Tallyvane

// The root as the app shows it on a home tab: the shown screen's frame with the home menu in its top bar,
// and the tab bar below, both from the app's own navigation host.
Item {
    BaseView {
        anchors.top: parent.top
        anchors.bottom: bar.top
        width: parent.width
        title: Strings.texts["title_pending_tasks_view"] ?? ""
        hideBackButton: true
        actions: HomeMenu {}
    }

    TabView {
        id: bar

        anchors.bottom: parent.bottom
        width: parent.width
        tabs: Navigation.tabs
        currentIndex: Navigation.currentTab
        alertArchive: Navigation.alertArchive
    }
}
