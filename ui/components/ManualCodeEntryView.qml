import QtQuick
import QtQuick.Controls
import Tallyvane

// The full-screen page on which a connection code is typed by hand: the code field (letters and digits
// only, upper-cased, at most 30 units), cancel and submit, and the close cross at the top end. Cancel and
// submit empty the field after their signal; close leaves it as it is. Taps on the page go nowhere else.
// Given the focus, the page hands it to the field; Return or Enter in the field submits.
FocusScope {
    id: root

    readonly property alias field: codeField

    signal cancel
    signal submit(string code)
    signal close

    function clear() {
        codeField.clear();
    }

    function submitCode() {
        if (codeField.length === 0)
            return;
        root.submit(codeField.text);
        root.clear();
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        color: "white"

        Column {
            anchors.centerIn: parent
            width: parent.width - 2 * Theme.ContainerPaddingNormal

            Label {
                objectName: "manualTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, parent.width)
                bottomPadding: 24
                text: Strings.texts["enter_code_manually_title"] ?? ""
                font.pixelSize: MaterialDefaults.bodyLarge
                color: MaterialDefaults.contentOnSurface
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            TextField {
                id: codeField

                // Set while the filter writes the field, so that write is not filtered again.
                property bool filtering: false

                objectName: "codeField"
                focus: true
                x: 16
                width: parent.width - 32
                topInset: 8
                topPadding: 24
                bottomPadding: 12
                leftPadding: 16
                rightPadding: 16
                font.pixelSize: MaterialDefaults.bodyLarge
                color: MaterialDefaults.contentOnSurface
                // Only committed text is filtered: an input method's preedit is not part of `text` and
                // changes it only when committed, so composing is never broken.
                onTextChanged: {
                    if (filtering)
                        return;
                    // After an edit the field holds a cursor, no selection (and selectionStart is only
                    // brought up to date after this signal).
                    const edit = AccessCodeRules.filter(text, cursorPosition, cursorPosition);
                    if (edit.text === text)
                        return;
                    filtering = true;
                    text = edit.text;
                    cursorPosition = edit.selectionEnd;
                    filtering = false;
                }
                onAccepted: root.submitCode()

                background: Rectangle {
                    y: codeField.topInset
                    width: codeField.width
                    height: codeField.height - codeField.topInset
                    radius: 4
                    color: "transparent"
                    border.width: codeField.activeFocus ? 2 : 1
                    border.color: codeField.activeFocus ? MaterialDefaults.primary : MaterialDefaults.outline

                    Label {
                        id: floatingLabel
                        objectName: "codeLabel"
                        readonly property bool floating: codeField.activeFocus || codeField.length > 0
                                                         || codeField.preeditText.length > 0

                        x: 12
                        y: floating ? -height / 2 : (parent.height - height) / 2
                        leftPadding: 4
                        rightPadding: 4
                        text: Strings.texts["access_code_label"] ?? ""
                        font.pixelSize: floating ? MaterialDefaults.bodySmall : MaterialDefaults.bodyLarge
                        color: codeField.activeFocus ? MaterialDefaults.primary : MaterialDefaults.contentOnSurfaceVariant
                        background: Rectangle {
                            color: "white"
                            visible: floatingLabel.floating
                        }
                    }
                }
            }

            Row {
                x: 16
                width: parent.width - 32
                topPadding: 24
                spacing: 16

                FilledButton {
                    objectName: "cancelButton"
                    width: (parent.width - parent.spacing) / 2
                    text: Strings.texts["cancel"] ?? ""
                    color: "#888888"
                    onClicked: {
                        root.cancel();
                        root.clear();
                    }
                }

                FilledButton {
                    objectName: "submitButton"
                    width: (parent.width - parent.spacing) / 2
                    text: Strings.texts["submit"] ?? ""
                    enabled: codeField.length > 0
                    onClicked: root.submitCode()
                }
            }
        }
    }

    IconButton {
        objectName: "manualCloseButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: Theme.ContainerPaddingNormal
        anchors.rightMargin: Theme.ContainerPaddingNormal
        glyph: Icons.close
        iconSize: 30
        onClicked: root.close()
    }
}
