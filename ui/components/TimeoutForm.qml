import QtQuick
import QtQuick.Templates as T
import Tallyvane

// The standby-time form: `title` over a DarkBlue button showing the chosen duration; the button opens a
// list of `timeToWaitOptions` (duration names, "FiveSec" ...), and picking one reports
// `timeToWaitSelected` and closes the list. The choice shows on the button only, not in the list. The list
// keeps inside the window and scrolls, so the last duration can be chosen in a short window too.
Column {
    id: root

    property string title
    property string selectedTimeToWait
    property var timeToWaitOptions: []
    readonly property alias expanded: menu.visible

    signal timeToWaitSelected(string option)

    function labelOf(option) {
        return Strings.texts[DialogRules.timeToWaitLabelKey(option)] ?? "";
    }

    spacing: Theme.ItemTopBottomSpacing

    Text {
        text: root.title
        font.pixelSize: 16
        color: "#1D1B20"
    }

    FilledButton {
        id: button

        objectName: "timeoutButton"
        color: Theme.DarkBlue
        spacing: Theme.ItemStartEndSpacing
        text: root.labelOf(root.selectedTimeToWait)
        leading: Component {
            MaterialIcon {
                glyph: Icons.edit
                color: button.currentContentColor
            }
        }
        onClicked: menu.open()

        // A tap outside or the back key closes the list and picks nothing.
        DropDownMenu {
            id: menu

            objectName: "timeoutMenu"
            model: menu.visible ? root.timeToWaitOptions : []
            onTriggered: index => {
                root.timeToWaitSelected(root.timeToWaitOptions[index]);
                menu.close();
            }

            delegate: T.AbstractButton {
                id: option

                required property string modelData
                required property int index

                objectName: "timeoutOption"
                width: parent ? parent.width : implicitWidth
                implicitWidth: Math.max(112, label.implicitWidth + 24)
                implicitHeight: 48
                text: root.labelOf(modelData)
                background: Rectangle {
                    color: option.down ? "#1F000000" : "transparent"

                    FocusRing {
                        anchors.margins: 2
                        shown: option.visualFocus
                    }
                }
                contentItem: Text {
                    id: label

                    leftPadding: 12
                    rightPadding: 12
                    text: option.text
                    font.pixelSize: 14
                    color: "#1D1B20"
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: menu.triggered(option.index)
            }
        }
    }
}
