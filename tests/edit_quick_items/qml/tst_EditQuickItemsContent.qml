import QtQuick
import QtTest
import Tallyvane

// The quick-items editor as the staff use it: dragging a row by its handle, typing past the limit, the Add
// button's rules and the back step. The test plays the view model: it keeps the state the editor reports to
// and hands each new list back.
Item {
    id: window

    property var reports: []
    property var haptics: []
    property int lastId: 0

    function item(value) {
        window.lastId += 1;
        return {"id": window.lastId, "value": value, "error": null};
    }

    function stateWith(list) {
        return {
            "pickupDeliverQuickItems": list,
            "itemCount": list.length,
            "showSavingAlert": false,
            "errorAlert": null,
            "showDeleteAlert": false,
            "itemToDelete": -1
        };
    }

    function setItems(list) {
        editor.editorState = window.stateWith(list);
    }

    function values() {
        return editor.items.map(i => i.value);
    }

    width: 800
    height: 900

    EditPickupDeliverQuickItemsContent {
        id: editor

        property bool changed: false

        anchors.fill: parent
        shouldShowLeaveConfirmation: function () {
            return editor.changed;
        }
        onLeave: window.reports.push("leave")
        onSave: window.reports.push("save")
        onAddItem: text => {
            window.reports.push("add:" + text);
            window.setItems([window.item(text)].concat(editor.items));
        }
        onItemEdited: (id, value) => {
            window.reports.push("edit:" + id + ":" + value);
            window.setItems(editor.items.map(i => i.id === id ? {"id": i.id, "value": value, "error": i.error} : i));
        }
        onMoveItem: (from, to) => {
            window.reports.push("move:" + from + ">" + to);
            const list = editor.items.slice();
            const moved = list.splice(from - 1, 1)[0];
            list.splice(to - 1, 0, moved);
            window.setItems(list);
        }
        onHapticFeedback: type => window.haptics.push(type)
    }

    TestCase {
        name: "EditQuickItemsContent"
        when: windowShown

        function init() {
            window.lastId = 0;
            window.setItems([window.item("Cup"), window.item("Fork"), window.item("Spoon")]);
            editor.changed = false;
            editor.showLeaveAlert = false;
            const field = findChild(editor, "newItemField");
            field.text = "";
            window.reports = [];
            window.haptics = [];
            waitForRendering(editor);
        }

        function row(id) {
            return findChild(editor, "row:" + id);
        }

        function centreOf(item) {
            return item.mapToItem(window, item.width / 2, item.height / 2);
        }

        function typeInto(field, text) {
            mouseClick(field);
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i]);
        }

        function test_dragTheThirdRowOverTheFirst() {
            // The third row's own text, typed before the drag, goes along with it.
            const third = findChild(row(3), "rowField");
            mouseClick(third);
            keyClick(Qt.Key_End);
            keyClick("s");
            compare(editor.items[2].value, "Spoons");
            window.reports = [];

            const handle = findChild(row(3), "dragHandle");
            const from = centreOf(handle);
            const top = row(1).mapToItem(window, 24, 10);
            mousePress(window, from.x, from.y);
            const steps = 20;
            for (let i = 1; i <= steps; ++i)
                mouseMove(window, from.x, from.y + (top.y - from.y) * i / steps);
            mouseRelease(window, from.x, top.y);
            waitForRendering(editor);

            compare(window.values(), ["Spoons", "Cup", "Fork"]);
            compare(window.reports, ["move:3>2", "move:2>1"]);
            compare(window.haptics, ["START", "MOVE", "MOVE", "END"]);
            compare(findChild(row(3), "rowField").text, "Spoons");
            compare(findChild(row(1), "rowField").text, "Cup");
            const header = findChild(editor, "itemsHeader");
            verify(header.mapToItem(window, 0, 0).y < row(3).mapToItem(window, 0, 0).y, "the header stays on top");
        }

        function test_tappingADragHandleDoesNothing() {
            mouseClick(findChild(row(2), "dragHandle"));
            compare(window.values(), ["Cup", "Fork", "Spoon"]);
            compare(window.reports, []);
        }

        function test_the101stCharacterIsCutInTheNewItemField() {
            const field = findChild(editor, "newItemField");
            typeInto(field, "a".repeat(100) + "b");
            compare(field.text, "a".repeat(100));
            compare(findChild(editor, "newItemSupportingLine").text, "100/100 characters");
        }

        function test_the101stCharacterIsCutInARow() {
            const field = findChild(row(2), "rowField");
            mouseClick(field);
            field.selectAll();
            keyClick(Qt.Key_Delete);
            for (let i = 0; i < 101; ++i)
                keyClick(i < 100 ? "x" : "y");
            compare(field.text, "x".repeat(100));
            compare(editor.items[1].value, "x".repeat(100));
            compare(editor.items[1].id, 2);
            compare(findChild(row(2), "rowSupportingLine").text, "100/100 characters");
        }

        function test_addIsDisabledWithBlankText() {
            const add = findChild(editor, "addButton");
            verify(!add.enabled, "empty");
            typeInto(findChild(editor, "newItemField"), "   ");
            verify(!add.enabled, "spaces only");
            keyClick("k");
            verify(add.enabled);
        }

        function test_addIsDisabledAtTwentyItems() {
            const list = [];
            for (let i = 0; i < 20; ++i)
                list.push(window.item("Item " + i));
            window.setItems(list);
            typeInto(findChild(editor, "newItemField"), "Cup");
            const add = findChild(editor, "addButton");
            verify(!add.enabled, "twenty items");
            window.setItems(list.slice(1));
            verify(add.enabled, "nineteen items");
            compare(findChild(editor, "itemsHeader").text, "Items: 19/20");
        }

        function test_addPutsTheTrimmedTextFirstAndEmptiesTheField() {
            const field = findChild(editor, "newItemField");
            typeInto(field, "  Fork  ");
            mouseClick(findChild(editor, "addButton"));
            compare(window.reports, ["add:Fork"]);
            compare(window.values(), ["Fork", "Cup", "Fork", "Spoon"]);
            compare(field.text, "");
            compare(findChild(editor, "newItemSupportingLine").text, "0/100 characters");
        }

        function test_aRowShowsItsErrorInPlaceOfTheCounter() {
            const list = editor.items.slice();
            list[1] = {"id": list[1].id, "value": "", "error": "Cannot be blank"};
            window.setItems(list);
            const line = findChild(row(2), "rowSupportingLine");
            compare(line.text, "Cannot be blank");
            compare(line.color, Qt.color("#FF0000"));
            compare(findChild(row(2), "rowField").text, "Fork", "the row keeps its own text");
        }

        function test_backWithoutChangesLeaves() {
            editor.goBack();
            compare(window.reports, ["leave"]);
            verify(!editor.showLeaveAlert);
        }

        function test_backWithChangesAsksFirst() {
            editor.changed = true;
            editor.goBack();
            compare(window.reports, []);
            verify(editor.showLeaveAlert);
        }
    }
}
