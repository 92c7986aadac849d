import QtQuick
import QtTest
import Tallyvane
import Tallyvane.Testing

// Every dialog, every gesture: what the dialog reports, in order.
Item {
    id: window

    width: 800
    height: 700

    property var calls: []

    function record(name) {
        calls.push(name);
    }

    Component {
        id: deleteAlert

        DeleteConfirmationAlert {
            show: true
            itemName: "Cup"
            onDismiss: window.record("dismiss")
            onConfirm: window.record("confirm")
        }
    }
    Component {
        id: confirmItemAlert

        ConfirmItemAlert {
            show: true
            actionName: "Go"
            onDismiss: window.record("dismiss")
            onConfirm: window.record("confirm")
        }
    }
    Component {
        id: dangerAlert

        DangerAlert {
            show: true
            title: "Remove"
            message: "Really?"
            onDismiss: window.record("dismiss")
            onConfirm: window.record("confirm")
        }
    }
    Component {
        id: loadingAlert

        LoadingAlert {
            show: true
            onHide: window.record("hide")
        }
    }
    Component {
        id: errorAlert

        ErrorAlert {
            errorMessage: "Broken"
            retryAvailable: true
            onDismiss: window.record("dismiss")
            onRetry: window.record("retry")
        }
    }
    Component {
        id: infoAlert

        InfoAlert {
            show: true
            message: "Note"
            onDismiss: window.record("dismiss")
            onConfirm: window.record("confirm")
        }
    }
    Component {
        id: successAlert

        SuccessAlert {
            show: true
            onDismiss: window.record("dismiss")
        }
    }
    Component {
        id: warnAlert

        WarnAlert {
            show: true
            message: "Leave?"
            onDismiss: window.record("dismiss")
        }
    }
    Component {
        id: tripleAlert

        TripleButtonAlert {
            show: true
            title: "Three"
            message: "Pick one"
            middleButtonText: "Middle"
            rightButtonText: "Right"
            onDismiss: window.record("dismiss")
            onCancel: window.record("cancel")
            onMiddleButtonClick: window.record("middle")
            onRightButtonClick: window.record("right")
        }
    }
    Component {
        id: exitAlert

        ExitWithoutSavingAlert {
            show: true
            onDismiss: window.record("dismiss")
            onSave: window.record("save")
        }
    }
    Component {
        id: manualInputAlert

        ManualInputAlert {
            show: true
            onDismiss: window.record("dismiss")
            onSubmit: text => window.record("submit:" + text)
        }
    }
    Component {
        id: locationAlert

        LocationAlert {
            show: true
            locations: [{
                    "name": "Table 1",
                    "type": "TABLE",
                    "buttons": "A1"
                }, {
                    "name": "Table 2",
                    "type": "TABLE",
                    "buttons": "A1"
                }, {
                    "name": "Entrance",
                    "type": "ENTRANCE",
                    "buttons": ""
                }]
            onDismiss: window.record("dismiss")
            onLocationSelected: location => window.record("select:" + location.name)
        }
    }

    TestCase {
        id: testCase

        name: "Dialogs"
        when: windowShown

        function init() {
            window.calls = [];
            NavigationProbe.clear();
        }

        function find(dialog, name) {
            return findChild(dialog.contentItem, name);
        }

        function open(component, properties) {
            const dialog = createTemporaryObject(component, window, properties || {});
            verify(dialog);
            tryVerify(() => dialog.opened, 1000, "the dialog opens");
            // Laid out and drawn, so taps land where the items are shown.
            waitForRendering(dialog.contentItem);
            return dialog;
        }

        function perform(dialog, gesture) {
            if (gesture === "outside") {
                mouseClick(window, 3, 3);
            } else if (gesture === "back") {
                keyClick(Qt.Key_Escape);
            } else if (gesture === "return") {
                keyClick(Qt.Key_Return);
            } else if (gesture === "enter") {
                keyClick(Qt.Key_Enter);
            } else if (gesture === "space") {
                keyClick(Qt.Key_Space);
            } else if (gesture.startsWith("return on ")) {
                // Return on a button that Tab has focused presses that button, not the default one.
                const button = find(dialog, gesture.slice("return on ".length));
                verify(button && button.visible);
                button.forceActiveFocus(Qt.TabFocusReason);
                verify(button.visualFocus);
                keyClick(Qt.Key_Return);
            } else {
                const target = find(dialog, gesture);
                verify(target, "no " + gesture);
                verify(target.visible, gesture + " is hidden");
                mouseClick(target);
            }
        }

        function test_gesture_data() {
            return [{
                    "tag": "Delete confirm",
                    "component": deleteAlert,
                    "gesture": "confirmButton",
                    "calls": ["dismiss", "confirm"]
                }, {
                    "tag": "Delete cancel",
                    "component": deleteAlert,
                    "gesture": "dismissButton",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Delete outside",
                    "component": deleteAlert,
                    "gesture": "outside",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Delete back",
                    "component": deleteAlert,
                    "gesture": "back",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Delete return",
                    "component": deleteAlert,
                    "gesture": "return",
                    "calls": ["dismiss", "confirm"]
                }, {
                    "tag": "Delete enter",
                    "component": deleteAlert,
                    "gesture": "enter",
                    "calls": ["dismiss", "confirm"]
                }, {
                    "tag": "Delete space",
                    "component": deleteAlert,
                    "gesture": "space",
                    "calls": ["dismiss", "confirm"]
                }, {
                    "tag": "Delete return on cancel",
                    "component": deleteAlert,
                    "gesture": "return on dismissButton",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Loading return",
                    "component": loadingAlert,
                    "gesture": "return",
                    "calls": ["hide"]
                }, {
                    "tag": "Error return retries",
                    "component": errorAlert,
                    "gesture": "return",
                    "calls": ["dismiss", "retry"]
                }, {
                    "tag": "Error without retry return closes",
                    "component": errorAlert,
                    "properties": {
                        "retryAvailable": false
                    },
                    "gesture": "return",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Success return",
                    "component": successAlert,
                    "gesture": "return",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Success space",
                    "component": successAlert,
                    "gesture": "space",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Triple return",
                    "component": tripleAlert,
                    "gesture": "return",
                    "calls": ["dismiss", "right"]
                }, {
                    "tag": "Triple return on cancel",
                    "component": tripleAlert,
                    "gesture": "return on cancelButton",
                    "calls": ["dismiss", "cancel"]
                }, {
                    "tag": "Exit without saving return saves",
                    "component": exitAlert,
                    "gesture": "return",
                    "calls": ["dismiss", "save"]
                }, {
                    "tag": "ConfirmItem confirm",
                    "component": confirmItemAlert,
                    "gesture": "confirmButton",
                    "calls": ["dismiss", "confirm"]
                }, {
                    "tag": "ConfirmItem cancel",
                    "component": confirmItemAlert,
                    "gesture": "dismissButton",
                    "calls": ["dismiss"]
                }, {
                    "tag": "ConfirmItem outside",
                    "component": confirmItemAlert,
                    "gesture": "outside",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Danger confirm",
                    "component": dangerAlert,
                    "gesture": "confirmButton",
                    "calls": ["confirm", "dismiss"]
                }, {
                    "tag": "Danger cancel",
                    "component": dangerAlert,
                    "gesture": "dismissButton",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Danger back",
                    "component": dangerAlert,
                    "gesture": "back",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Loading button",
                    "component": loadingAlert,
                    "gesture": "confirmButton",
                    "calls": ["hide"]
                }, {
                    "tag": "Loading outside",
                    "component": loadingAlert,
                    "gesture": "outside",
                    "calls": []
                }, {
                    "tag": "Loading back",
                    "component": loadingAlert,
                    "gesture": "back",
                    "calls": []
                }, {
                    "tag": "Error retry",
                    "component": errorAlert,
                    "gesture": "confirmButton",
                    "calls": ["dismiss", "retry"]
                }, {
                    "tag": "Error close",
                    "component": errorAlert,
                    "gesture": "dismissButton",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Error outside",
                    "component": errorAlert,
                    "gesture": "outside",
                    "calls": []
                }, {
                    "tag": "Error back",
                    "component": errorAlert,
                    "gesture": "back",
                    "calls": []
                }, {
                    "tag": "Info confirm",
                    "component": infoAlert,
                    "gesture": "confirmButton",
                    "calls": ["dismiss", "confirm"]
                }, {
                    "tag": "Info dismiss",
                    "component": infoAlert,
                    "gesture": "dismissButton",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Info outside",
                    "component": infoAlert,
                    "gesture": "outside",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Info not dismissible outside",
                    "component": infoAlert,
                    "properties": {
                        "dismissible": false
                    },
                    "gesture": "outside",
                    "calls": []
                }, {
                    "tag": "Info not dismissible back",
                    "component": infoAlert,
                    "properties": {
                        "dismissible": false
                    },
                    "gesture": "back",
                    "calls": []
                }, {
                    "tag": "Success finish",
                    "component": successAlert,
                    "gesture": "confirmButton",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Success outside",
                    "component": successAlert,
                    "gesture": "outside",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Success not dismissible outside",
                    "component": successAlert,
                    "properties": {
                        "dismissible": false
                    },
                    "gesture": "outside",
                    "calls": []
                }, {
                    "tag": "Warn confirm default",
                    "component": warnAlert,
                    "gesture": "confirmButton",
                    "calls": ["dismiss", "back"]
                }, {
                    "tag": "Warn confirm own action",
                    "component": warnAlert,
                    "properties": {
                        "confirmAction": () => window.record("confirm")
                    },
                    "gesture": "confirmButton",
                    "calls": ["dismiss", "confirm"]
                }, {
                    "tag": "Warn cancel",
                    "component": warnAlert,
                    "gesture": "dismissButton",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Warn outside",
                    "component": warnAlert,
                    "gesture": "outside",
                    "calls": ["dismiss"]
                }, {
                    "tag": "TripleButton cancel",
                    "component": tripleAlert,
                    "gesture": "cancelButton",
                    "calls": ["dismiss", "cancel"]
                }, {
                    "tag": "TripleButton middle",
                    "component": tripleAlert,
                    "gesture": "middleButton",
                    "calls": ["dismiss", "middle"]
                }, {
                    "tag": "TripleButton right",
                    "component": tripleAlert,
                    "gesture": "rightButton",
                    "calls": ["dismiss", "right"]
                }, {
                    "tag": "TripleButton outside",
                    "component": tripleAlert,
                    "gesture": "outside",
                    "calls": []
                }, {
                    "tag": "TripleButton back",
                    "component": tripleAlert,
                    "gesture": "back",
                    "calls": []
                }, {
                    "tag": "ExitWithoutSaving cancel",
                    "component": exitAlert,
                    "gesture": "cancelButton",
                    "calls": ["dismiss"]
                }, {
                    "tag": "ExitWithoutSaving exit default",
                    "component": exitAlert,
                    "gesture": "middleButton",
                    "calls": ["dismiss", "back"]
                }, {
                    "tag": "ExitWithoutSaving save",
                    "component": exitAlert,
                    "gesture": "rightButton",
                    "calls": ["dismiss", "save"]
                }, {
                    "tag": "ExitWithoutSaving outside",
                    "component": exitAlert,
                    "gesture": "outside",
                    "calls": []
                }, {
                    "tag": "ManualInput outside with text",
                    "component": manualInputAlert,
                    "properties": {
                        "initialValue": "Table 5"
                    },
                    "gesture": "outside",
                    "calls": []
                }, {
                    "tag": "ManualInput back with text",
                    "component": manualInputAlert,
                    "properties": {
                        "initialValue": "Table 5"
                    },
                    "gesture": "back",
                    "calls": []
                }, {
                    "tag": "ManualInput outside with blanks",
                    "component": manualInputAlert,
                    "properties": {
                        "initialValue": " \t "
                    },
                    "gesture": "outside",
                    "calls": ["dismiss"]
                }, {
                    "tag": "ManualInput outside empty",
                    "component": manualInputAlert,
                    "gesture": "outside",
                    "calls": ["dismiss"]
                }, {
                    "tag": "ManualInput submit trims",
                    "component": manualInputAlert,
                    "properties": {
                        "initialValue": "  Table 5  "
                    },
                    "gesture": "confirmButton",
                    "calls": ["dismiss", "submit:Table 5"]
                }, {
                    "tag": "ManualInput submit empty allowed",
                    "component": manualInputAlert,
                    "properties": {
                        "requireText": false
                    },
                    "gesture": "confirmButton",
                    "calls": ["dismiss", "submit:"]
                }, {
                    "tag": "ManualInput cancel",
                    "component": manualInputAlert,
                    "properties": {
                        "initialValue": "Table 5"
                    },
                    "gesture": "dismissButton",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Location tap",
                    "component": locationAlert,
                    "gesture": "location:Table 2",
                    "calls": ["dismiss", "select:Table 2"]
                }, {
                    "tag": "Location cancel",
                    "component": locationAlert,
                    "gesture": "confirmButton",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Location outside",
                    "component": locationAlert,
                    "gesture": "outside",
                    "calls": ["dismiss"]
                }, {
                    "tag": "Location back",
                    "component": locationAlert,
                    "gesture": "back",
                    "calls": ["dismiss"]
                },];
        }

        function test_gesture(data) {
            const dialog = open(data.component, data.properties);
            perform(dialog, data.gesture);
            const calls = window.calls.concat(NavigationProbe.calls);
            compare(calls, data.calls);
            // The caller owns the visibility: nothing closed itself.
            verify(dialog.visible);
        }
    }
}
