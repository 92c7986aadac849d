import QtQuick
import QtTest
import Tallyvane
import Tallyvane.Testing

// What the dialogs and form controls show and keep, beyond the order of their reports.
Item {
    id: window

    width: 800
    height: 700

    property var calls: []
    // The durations the standby dialog offers.
    readonly property var durations: ["FiveSec", "TenSec", "FifteenSec", "ThirtySec", "OneMin", "TwoMin", "FiveMin",
        "TenMin", "FifteenMin", "TwentyMin", "ThirtyMin", "OneHour", "TwoHour", "ThreeHour", "FourHour", "FiveHour",
        "TenHour", "HalfDay", "OneDay"]

    function record(name) {
        calls.push(name);
    }

    Component {
        id: deleteAlert

        DeleteConfirmationAlert {
            show: true
        }
    }
    Component {
        id: confirmItemAlert

        ConfirmItemAlert {
            show: true
        }
    }
    Component {
        id: errorAlert

        ErrorAlert {
        }
    }
    Component {
        id: infoAlert

        InfoAlert {
            show: true
            message: "Note"
        }
    }
    Component {
        id: loadingAlert

        LoadingAlert {
            show: true
        }
    }
    Component {
        id: successAlert

        SuccessAlert {
            show: true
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
        }
    }
    Component {
        id: locationAlert

        LocationAlert {
            show: true
            onDismiss: window.record("dismiss")
        }
    }
    Component {
        id: manualInputAlert

        ManualInputAlert {
            show: true
            onDismiss: {
                window.record("dismiss");
                show = false;
            }
            onSubmit: text => window.record("submit:" + text)
            onValueChange: text => window.record("value:" + text)
        }
    }
    Component {
        id: customerInfoAlert

        CustomerInfoAlert {
            show: true
        }
    }
    Component {
        id: manualInputContent

        ManualInputContent {
            width: 400
            onValueChange: text => window.record("value:" + text)
        }
    }
    Component {
        id: selectValueButton

        SelectValueButton {
            onClick: window.record("click")
            onClear: window.record("clear")
        }
    }
    Component {
        id: timeoutForm

        TimeoutForm {
            title: "Standby"
            selectedTimeToWait: "FiveSec"
            timeToWaitOptions: ["FiveSec", "TenSec", "OneMin"]
            onTimeToWaitSelected: option => window.record("selected:" + option)
        }
    }
    Component {
        id: scrollView

        ScreenScrollView {
            width: 400
            height: 300
        }
    }
    Component {
        id: block

        Rectangle {
            width: 100
            height: 50
        }
    }

    TestCase {
        id: testCase

        name: "DialogBehaviour"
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

        function test_visibility_data() {
            return [{
                    "tag": "Error with a message",
                    "component": errorAlert,
                    "properties": {
                        "errorMessage": "Broken"
                    },
                    "shown": true
                }, {
                    "tag": "Error with an empty message",
                    "component": errorAlert,
                    "properties": {
                        "errorMessage": ""
                    },
                    "shown": true
                }, {
                    "tag": "Error without a message",
                    "component": errorAlert,
                    "properties": {},
                    "shown": false
                }, {
                    "tag": "Delete not shown",
                    "component": deleteAlert,
                    "properties": {
                        "show": false
                    },
                    "shown": false
                }, {
                    "tag": "Info not shown",
                    "component": infoAlert,
                    "properties": {
                        "show": false
                    },
                    "shown": false
                }, {
                    "tag": "Loading not shown",
                    "component": loadingAlert,
                    "properties": {
                        "show": false
                    },
                    "shown": false
                }, {
                    "tag": "TripleButton not shown",
                    "component": tripleAlert,
                    "properties": {
                        "show": false
                    },
                    "shown": false
                },];
        }

        function test_visibility(data) {
            const dialog = createTemporaryObject(data.component, window, data.properties);
            verify(dialog);
            wait(0);
            compare(dialog.visible, data.shown);
        }

        function test_empty_error_message_has_an_empty_body() {
            const dialog = open(errorAlert, {
                    "errorMessage": ""
                });
            compare(find(dialog, "body").text, "");
            compare(find(dialog, "title").text, Strings.texts["error"]);
            verify(!find(dialog, "confirmButton").visible, "no retry button without a retry");
        }

        function test_texts_data() {
            const deleteQuestion = name => Strings.format(Strings.texts["are_you_sure_you_want_to_delete"], [name]);
            return [{
                    "tag": "Delete null name",
                    "component": deleteAlert,
                    "properties": {
                        "itemName": null
                    },
                    "body": deleteQuestion("<null>")
                }, {
                    "tag": "Delete empty name",
                    "component": deleteAlert,
                    "properties": {
                        "itemName": ""
                    },
                    "body": deleteQuestion("<null>")
                }, {
                    "tag": "Delete blank name",
                    "component": deleteAlert,
                    "properties": {
                        "itemName": " \t\u3000"
                    },
                    "body": deleteQuestion("<null>")
                }, {
                    "tag": "Delete spaced name kept",
                    "component": deleteAlert,
                    "properties": {
                        "itemName": " Cup "
                    },
                    "body": deleteQuestion(" Cup ")
                }, {
                    "tag": "ConfirmItem empty action",
                    "component": confirmItemAlert,
                    "properties": {
                        "actionName": ""
                    },
                    "body": "Confirm action: "
                }, {
                    "tag": "ConfirmItem action",
                    "component": confirmItemAlert,
                    "properties": {
                        "actionName": "Deliver"
                    },
                    "body": "Confirm action: Deliver"
                }, {
                    "tag": "Loading defaults",
                    "component": loadingAlert,
                    "properties": {},
                    "title": Strings.texts["saving"],
                    "body": Strings.texts["please_wait_a_moment"],
                    "confirm": Strings.texts["hide"]
                }, {
                    "tag": "Loading own texts",
                    "component": loadingAlert,
                    "properties": {
                        "title": "Connecting",
                        "buttonText": "Stop"
                    },
                    "title": "Connecting",
                    "body": Strings.texts["please_wait_a_moment"],
                    "confirm": "Stop"
                }, {
                    "tag": "Success defaults",
                    "component": successAlert,
                    "properties": {},
                    "title": Strings.texts["success"],
                    "body": Strings.texts["the_action_was_successful"],
                    "confirm": Strings.texts["finish"]
                }, {
                    "tag": "Info defaults",
                    "component": infoAlert,
                    "properties": {},
                    "title": Strings.texts["info"],
                    "body": "Note",
                    "confirm": Strings.texts["confirm"],
                    "dismiss": Strings.texts["close"]
                },];
        }

        function test_texts(data) {
            const dialog = open(data.component, data.properties);
            compare(find(dialog, "body").text, data.body);
            if (data.title !== undefined)
                compare(find(dialog, "title").text, data.title);
            if (data.confirm !== undefined)
                compare(find(dialog, "confirmButton").text, data.confirm);
            if (data.dismiss !== undefined)
                compare(find(dialog, "dismissButton").text, data.dismiss);
        }

        function test_info_without_dismiss_text_has_one_button() {
            const dialog = open(infoAlert, {
                    "dismissButtonText": null
                });
            verify(!find(dialog, "dismissButton").visible);
            verify(find(dialog, "confirmButton").visible);
            const withDefault = open(infoAlert, {});
            verify(find(withDefault, "dismissButton").visible);
            compare(find(withDefault, "dismissButton").contentColor, "#888888");
        }

        function test_loading_and_success_have_one_button() {
            for (const component of [loadingAlert, successAlert]) {
                const dialog = open(component, {});
                verify(!find(dialog, "dismissButton").visible);
                verify(find(dialog, "confirmButton").visible);
            }
        }

        function test_triple_button_without_icon_has_the_title_alone() {
            const dialog = open(tripleAlert, {});
            compare(find(dialog, "title").text, "Three");
            compare(find(dialog, "message").text, "Pick one");
            compare(find(dialog, "cancelButton").text, Strings.texts["cancel"]);
        }

        function test_location_without_locations_says_so() {
            const dialog = open(locationAlert, {
                    "locations": []
                });
            const empty = findChild(dialog.contentItem, "noLocations");
            verify(empty.visible);
            compare(empty.text, Strings.texts["no_locations_found"]);
            verify(find(dialog, "locationScroller").height >= 200);
            mouseClick(find(dialog, "confirmButton"));
            compare(window.calls, ["dismiss"]);
        }

        function test_location_highlight_by_name() {
            const dialog = open(locationAlert, {
                    "locations": [{
                            "name": "Table 1",
                            "type": "TABLE"
                        }, {
                            "name": "Bar",
                            "type": "OTHER"
                        }, {
                            "name": "Table 1",
                            "type": "ENTRANCE"
                        }],
                    "highlightLocations": [{
                            "name": "Table 1",
                            "type": "CHARGE"
                        }]
                });
            const buttons = [];
            const grid = find(dialog, "locationGrid");
            const rows = grid.children;
            for (let r = 0; r < rows.length; ++r)
                for (let c = 0; c < rows[r].children.length; ++c)
                    for (let b = 0; b < rows[r].children[c].children.length; ++b) {
                        const button = rows[r].children[c].children[b];
                        if (button.objectName.startsWith("location:") && button.visible)
                            buttons.push(button.objectName + "=" + button.highlight);
                    }
            compare(buttons, ["location:Table 1=true", "location:Bar=false", "location:Table 1=true"]);
        }

        function test_manual_input_starting_text() {
            const dialog = open(manualInputAlert, {
                    "initialValue": "12"
                });
            compare(find(dialog, "inputField").text, "12");
            compare(find(dialog, "counter").text, "2/300");
            verify(dialog.confirmEnabled);
        }

        function test_manual_input_submit_enabled_data() {
            return [{
                    "tag": "required, empty",
                    "properties": {
                        "requireText": true
                    },
                    "enabled": false
                }, {
                    "tag": "required, blanks",
                    "properties": {
                        "requireText": true,
                        "initialValue": "   "
                    },
                    "enabled": false
                }, {
                    "tag": "required, text",
                    "properties": {
                        "requireText": true,
                        "initialValue": "a"
                    },
                    "enabled": true
                }, {
                    "tag": "not required, empty",
                    "properties": {
                        "requireText": false
                    },
                    "enabled": true
                },];
        }

        function test_manual_input_submit_enabled(data) {
            const dialog = open(manualInputAlert, data.properties);
            compare(dialog.confirmEnabled, data.enabled);
            compare(find(dialog, "confirmButton").enabled, data.enabled);
        }

        function test_manual_input_typing_is_cut_to_the_limit() {
            const dialog = open(manualInputAlert, {});
            const field = find(dialog, "inputField");
            field.text = "x".repeat(310);
            compare(field.length, 300);
            compare(field.cursorPosition, 300);
            compare(find(dialog, "counter").text, "300/300");
            compare(dialog.keptText.length, 300);
            compare(window.calls[window.calls.length - 1], "value:" + "x".repeat(300));
        }

        function test_manual_input_cut_keeps_a_surrogate_pair_whole() {
            const dialog = open(manualInputAlert, {});
            const field = find(dialog, "inputField");
            field.text = "x".repeat(299) + "\ud83d\ude00" + "y";
            compare(field.text, "x".repeat(299));
            compare(find(dialog, "counter").text, "299/300");
        }

        function test_manual_input_typing_reports_each_change() {
            const dialog = open(manualInputAlert, {
                    "initialValue": "a"
                });
            const field = find(dialog, "inputField");
            field.forceActiveFocus();
            field.cursorPosition = 1;
            keyClick(Qt.Key_B);
            compare(field.text, "ab");
            compare(window.calls, ["value:ab"]);
            compare(dialog.keptText, "ab");
        }

        function test_manual_input_quick_items() {
            const dialog = open(manualInputAlert, {
                    "quickItems": ["Water", "Coke"]
                });
            const row = find(dialog, "quickItemRow");
            const tap = item => {
                const buttons = row.contentItem.children;
                for (let i = 0; i < buttons.length; ++i)
                    if (buttons[i].objectName === "quickItem" && buttons[i].text === item)
                        return mouseClick(buttons[i]);
                fail("no quick item " + item);
            };
            for (const item of ["Water", "Water", "Water", "Coke", "Water", "Water"])
                tap(item);
            compare(find(dialog, "inputField").text, "3 Water, Coke, 2 Water");
            compare(window.calls, ["value:Water", "value:2 Water", "value:3 Water", "value:3 Water, Coke", "value:3 Water, Coke, Water", "value:3 Water, Coke, 2 Water"]);
        }

        function test_manual_input_quick_item_may_pass_the_limit() {
            const dialog = open(manualInputAlert, {
                    "quickItems": ["Water"],
                    "initialValue": "x".repeat(300)
                });
            mouseClick(findChild(find(dialog, "quickItemRow"), "quickItem"));
            compare(find(dialog, "counter").text, "307/300");
        }

        function test_manual_input_edit_button_opens_the_editor() {
            const dialog = open(manualInputAlert, {
                    "quickItems": []
                });
            const row = find(dialog, "quickItemRow");
            verify(row.visible);
            mouseClick(findChild(row, "editQuickItemsButton"));
            compare(NavigationProbe.calls, ["openQuickItemsEditor"]);
        }

        function test_manual_input_without_quick_items_has_no_row() {
            const dialog = open(manualInputAlert, {});
            verify(!find(dialog, "quickItemRow").visible);
        }

        function test_manual_input_reopens_from_the_starting_text() {
            const dialog = open(manualInputAlert, {});
            find(dialog, "inputField").text = "abc";
            mouseClick(find(dialog, "dismissButton"));
            verify(!dialog.visible);
            compare(dialog.keptText, "abc", "cancel keeps the text while hidden");
            dialog.show = true;
            tryVerify(() => dialog.opened);
            compare(find(dialog, "inputField").text, "");
            compare(dialog.keptText, "");
            verify(!dialog.confirmEnabled);
        }

        function test_manual_input_submit_empties_the_kept_text() {
            const dialog = open(manualInputAlert, {
                    "initialValue": "  Table 5  "
                });
            mouseClick(find(dialog, "confirmButton"));
            compare(window.calls, ["dismiss", "submit:Table 5"]);
            compare(dialog.keptText, "");
        }

        function test_manual_input_auto_focus_focuses_the_field() {
            const dialog = open(manualInputAlert, {
                    "autoFocus": true
                });
            tryVerify(() => find(dialog, "inputField").activeFocus, 5000);
        }

        // A dialog whose step is a text field opens with the field focused, whether or not it asks for the
        // on-screen keyboard: what is typed at once lands in it.
        function test_a_text_step_takes_what_is_typed_data() {
            return [{
                    "tag": "manual input",
                    "component": manualInputAlert,
                    "properties": {},
                    "field": "inputField"
                }, {
                    "tag": "customer info",
                    "component": customerInfoAlert,
                    "properties": {},
                    "field": "nameField"
                }, {
                    "tag": "optional customer info",
                    "component": customerInfoAlert,
                    "properties": {
                        "customerInfoOptional": true
                    },
                    "field": "nameField"
                }]
        }

        function test_a_text_step_takes_what_is_typed(data) {
            const dialog = open(data.component, data.properties);
            const field = find(dialog, data.field);
            verify(field);
            tryVerify(() => field.activeFocus, 1000, "the field has the focus");
            keyClick(Qt.Key_A);
            keyClick(Qt.Key_N);
            keyClick(Qt.Key_A);
            compare(field.text, "ana");
        }

        function test_manual_input_value_from_outside() {
            const content = createTemporaryObject(manualInputContent, window, {
                    "value": "xyz"
                });
            const field = findChild(content, "inputField");
            compare(field.text, "xyz");
            compare(field.cursorPosition, 0);
            content.value = "abc";
            compare(field.text, "abc");
            compare(field.cursorPosition, 3);
            content.value = null;
            compare(field.text, "abc");
            compare(window.calls, [], "a value from outside is not reported back");
        }

        function test_select_value_button_data() {
            return [{
                    "tag": "null",
                    "value": null,
                    "text": Strings.texts["select_a_destination"],
                    "clear": false
                }, {
                    "tag": "empty",
                    "value": "",
                    "text": Strings.texts["select_a_destination"],
                    "clear": false
                }, {
                    "tag": "blanks",
                    "value": "   ",
                    "text": Strings.texts["select_a_destination"],
                    "clear": false
                }, {
                    "tag": "own label",
                    "value": null,
                    "label": "Pick",
                    "text": "Pick",
                    "clear": false
                }, {
                    "tag": "value",
                    "value": "Table 1",
                    "text": "Table 1",
                    "clear": true
                },];
        }

        function test_select_value_button(data) {
            const properties = {
                "value": data.value
            };
            if (data.label !== undefined)
                properties.label = data.label;
            const button = createTemporaryObject(selectValueButton, window, properties);
            compare(findChild(button, "valueButton").text, data.text);
            compare(findChild(button, "clearButton").visible, data.clear);
            mouseClick(findChild(button, "valueButton"));
            compare(window.calls, ["click"]);
        }

        function test_select_value_clear_without_confirmation() {
            const button = createTemporaryObject(selectValueButton, window, {
                    "value": "Table 1"
                });
            mouseClick(findChild(button, "clearButton"));
            compare(window.calls, ["clear"]);
            verify(!button.showDeleteDialog);
        }

        function test_select_value_clear_with_confirmation_data() {
            return [{
                    "tag": "confirmed",
                    "gesture": "confirmButton",
                    "calls": ["clear"]
                }, {
                    "tag": "cancelled",
                    "gesture": "dismissButton",
                    "calls": []
                }, {
                    "tag": "outside",
                    "gesture": "outside",
                    "calls": []
                },];
        }

        function test_select_value_clear_with_confirmation(data) {
            const button = createTemporaryObject(selectValueButton, window, {
                    "value": "Table 1",
                    "requireDeleteConfirmation": true
                });
            mouseClick(findChild(button, "clearButton"));
            compare(window.calls, []);
            verify(button.showDeleteDialog);
            const dialog = button.confirmation;
            tryVerify(() => dialog.opened);
            compare(findChild(dialog.contentItem, "body").text, Strings.format(Strings.texts["are_you_sure_you_want_to_delete"], ["Table 1"]));
            if (data.gesture === "outside")
                mouseClick(window, 3, 3);
            else
                mouseClick(findChild(dialog.contentItem, data.gesture));
            compare(window.calls, data.calls);
            verify(!button.showDeleteDialog);
        }

        function test_timeout_form_picks_from_the_list() {
            const form = createTemporaryObject(timeoutForm, window);
            const button = findChild(form, "timeoutButton");
            compare(button.text, Strings.texts["_5_sec"]);
            mouseClick(button);
            verify(form.expanded);
            const menu = findChild(form, "timeoutMenu");
            waitForRendering(menu.contentItem);
            const options = [0, 1, 2].map(index => menu.rowAt(index));
            compare(menu.rowAt(3), null);
            compare(options.map(option => option.text), [Strings.texts["_5_sec"], Strings.texts["_10_sec"], Strings.texts["_1_min"]]);
            mouseClick(options[0]);
            compare(window.calls, ["selected:FiveSec"], "the selected option still reports");
            verify(!form.expanded);
            compare(button.text, Strings.texts["_5_sec"], "the form shows the caller's choice only");
        }

        function test_timeout_form_dismissed_picks_nothing() {
            const form = createTemporaryObject(timeoutForm, window, {
                    "timeToWaitOptions": []
                });
            mouseClick(findChild(form, "timeoutButton"));
            verify(form.expanded);
            keyClick(Qt.Key_Escape);
            verify(!form.expanded);
            compare(window.calls, []);
        }

        // Every duration the standby dialog offers, in a window too short for them all.
        function test_timeout_form_reaches_its_last_option_data() {
            return [{
                    "tag": "wheel"
                }, {
                    "tag": "drag"
                }, {
                    "tag": "keys"
                }];
        }

        function test_timeout_form_reaches_its_last_option(data) {
            const form = createTemporaryObject(timeoutForm, window, {
                    "y": 150,
                    "timeToWaitOptions": window.durations
                });
            mouseClick(findChild(form, "timeoutButton"));
            const menu = findChild(form, "timeoutMenu");
            waitForRendering(menu.contentItem);
            const inWindow = menu.contentItem.mapToItem(window, 0, 0);
            verify(inWindow.y >= 0 && inWindow.y + menu.contentItem.height <= window.height, "the menu fits in the window");
            const flick = menu.flickable;
            verify(flick.contentHeight > flick.height, "the durations do not all fit");
            const options = window.durations;
            const last = menu.rowAt(options.length - 1);
            compare(last.text, Strings.texts["_1_day"]);
            if (data.tag === "wheel") {
                mouseWheel(flick, flick.width / 2, flick.height / 2, 0, -120 * 30);
            } else if (data.tag === "drag") {
                const from = flick.mapToItem(window, flick.width / 2, flick.height - 10);
                mousePress(window, from.x, from.y);
                for (let i = 1; i <= 20; ++i)
                    mouseMove(window, from.x, from.y - 60 * i, 5);
                mouseRelease(window, from.x, from.y - 1200, Qt.LeftButton, Qt.NoModifier, 5);
            } else {
                keyClick(Qt.Key_Down);
                compare(menu.currentIndex, 0);
                for (let i = 1; i < options.length; ++i)
                    keyClick(Qt.Key_Down);
                compare(menu.currentIndex, options.length - 1);
                keyClick(Qt.Key_Down);
                compare(menu.currentIndex, options.length - 1, "the last row stays highlighted");
            }
            tryVerify(() => !flick.moving);
            const shown = last.mapToItem(flick, 0, 0);
            verify(shown.y >= 0 && shown.y + last.height <= flick.height, "the last duration lies in view: " + shown.y);
            if (data.tag === "keys")
                keyClick(Qt.Key_Return);
            else
                mouseClick(last);
            compare(window.calls, ["selected:" + options[options.length - 1]]);
            verify(!form.expanded);
        }

        function test_timeout_form_keys_go_to_either_end_and_escape_closes() {
            const form = createTemporaryObject(timeoutForm, window, {
                    "timeToWaitOptions": window.durations
                });
            mouseClick(findChild(form, "timeoutButton"));
            const menu = findChild(form, "timeoutMenu");
            waitForRendering(menu.contentItem);
            keyClick(Qt.Key_End);
            compare(menu.currentIndex, window.durations.length - 1);
            verify(menu.flickable.contentY > 0);
            keyClick(Qt.Key_Home);
            compare(menu.currentIndex, 0);
            compare(menu.flickable.contentY, 0);
            keyClick(Qt.Key_Up);
            compare(menu.currentIndex, 0);
            keyClick(Qt.Key_Escape);
            verify(!form.expanded);
            compare(window.calls, []);
            mouseClick(findChild(form, "timeoutButton"));
            compare(menu.currentIndex, -1, "a new opening highlights nothing");
            compare(menu.flickable.contentY, 0, "and starts at the top");
        }

        function test_scroll_view_gaps_data() {
            return [{
                    "tag": "no block",
                    "blocks": 0,
                    "height": 20,
                    "tops": []
                }, {
                    "tag": "one block",
                    "blocks": 1,
                    "height": 90,
                    "tops": [20]
                }, {
                    "tag": "two blocks",
                    "blocks": 2,
                    "height": 160,
                    "tops": [20, 90]
                },];
        }

        function test_scroll_view_gaps(data) {
            const view = createTemporaryObject(scrollView, window);
            const column = view.flickable.contentItem.children[0];
            const blocks = [];
            for (let i = 0; i < data.blocks; ++i)
                blocks.push(block.createObject(column));
            waitForItemPolished(column);
            compare(view.flickable.x, 20);
            compare(view.flickable.width, 360);
            compare(column.height, data.height);
            compare(blocks.map(b => b.y), data.tops);
            compare(blocks.map(b => b.x), blocks.map(() => 0));
        }
    }
}
