import QtQuick
import Tallyvane

// A screen's error content: the red cancel icon, the message in a bordered box at most 200 dp high that
// scrolls when the text is longer, and a refresh button only when `retryAction` (a function) is given. An
// absent `message` shows the unknown-error text; an empty one stays empty.
Item {
    id: root

    property var message: null
    property var retryAction: null

    Column {
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.ContainerPaddingNormal
        spacing: Theme.LargeItemTopBottomSpacing

        SvgIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 80
            height: 80
            source: Strings.drawable("baseline_cancel_24")
            color: Theme.Red
        }

        Rectangle {
            objectName: "errorMessageBox"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, messageText.implicitWidth + 2 * Theme.ContainerPaddingSmall)
            height: Math.min(200, messageText.height + 2 * Theme.ItemTopBottomSpacing)
            radius: 4
            color: "transparent"
            border.width: 1
            border.color: "black"

            Flickable {
                objectName: "errorMessageScroll"
                anchors.fill: parent
                anchors.leftMargin: Theme.ContainerPaddingSmall
                anchors.rightMargin: Theme.ContainerPaddingSmall
                clip: true
                contentWidth: width
                contentHeight: messageText.height + 2 * Theme.ItemTopBottomSpacing
                boundsBehavior: Flickable.StopAtBounds

                Text {
                    id: messageText

                    objectName: "errorMessage"
                    y: Theme.ItemTopBottomSpacing
                    width: parent.width
                    text: root.message === null || root.message === undefined
                          ? Strings.texts.an_unknown_error_occurred : root.message
                    color: "black"
                    font.pixelSize: MaterialDefaults.bodyLarge
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }
        }

        FilledButton {
            objectName: "refreshButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: typeof root.retryAction === "function"
            color: Theme.DarkGray
            contentColor: "white"
            spacing: Theme.ItemStartEndSpacing
            text: Strings.texts.refresh_page
            onClicked: root.retryAction.call(root)
            leading: SvgIcon {
                width: 20
                height: 20
                source: Strings.drawable("baseline_restart_alt_24")
                color: "white"
            }
        }
    }
}
