import QtQuick
import QtQuick.Controls
import Tallyvane

// The about page: the app's version, the outcome of the update check and a button that checks again, with
// the three dialogs of the check. Closing any dialog closes them all.
Page {
    id: root

    required property AboutAdapter vm

    readonly property var update: root.vm ? root.vm.update : ({})

    background: null

    BaseView {
        id: base

        anchors.fill: parent
        title: Strings.texts["title_about_view"] ?? ""

        ScreenScrollView {
            anchors.fill: parent

            Column {
                width: parent.width
                spacing: Theme.ItemTopBottomSpacing

                Label {
                    objectName: "versionLine"
                    width: parent.width
                    wrapMode: Text.Wrap
                    color: MaterialDefaults.contentOnSurface
                    text: (Strings.texts["version"] ?? "") + ": " + (root.vm.state.version ?? "")
                }

                Label {
                    objectName: "updateStatusLine"
                    width: parent.width
                    wrapMode: Text.Wrap
                    visible: root.update.newUpdateAvailable === true || root.update.newUpdateAvailable === false
                    color: root.update.newUpdateAvailable === true ? Theme.DarkBlue : Theme.DarkGreen
                    text: root.update.newUpdateAvailable === true ? (Strings.texts["new_update_available"] ?? "") : (Strings.texts["you_have_the_latest_version"] ?? "")
                }

                ButtonWithIcon {
                    objectName: "checkForUpdateButton"
                    glyph: Icons.update
                    color: Theme.DarkBlue
                    text: Strings.texts["check_for_update"] ?? ""
                    onClicked: root.vm.checkForUpdate()
                }
            }
        }
    }

    SuccessAlert {
        objectName: "upToDateAlert"
        show: root.update.showYouHaveLatestVersionAlert === true
        title: Strings.texts["everything_is_up_to_date"] ?? ""
        message: Strings.texts["you_have_the_latest_version"] ?? ""
        onDismiss: root.vm.dismissUpdateAlerts()
    }

    FailedUpdateAlert {
        objectName: "failedUpdateAlert"
        errorMsg: root.update.errorMsg ?? null
        checkUnavailable: root.update.checkUnavailable === true
        offersDownloads: root.vm.state.offersDownloads === true
        onDismiss: root.vm.dismissUpdateAlerts()
        onDownload: root.vm.openDownloadsLink()
    }

    UpdateAvailableAlert {
        objectName: "updateAvailableAlert"
        show: root.update.showUpdateAvailableAlert === true
        offersDownloads: root.vm.state.offersDownloads === true
        onDismiss: root.vm.dismissUpdateAlerts()
        onUpdate: root.vm.openDownloadsLink()
    }
}
