import QtQuick
import QtTest
import Tallyvane

// The reorderable list and grid with plain records: a drag by the handle reports the positions it passes,
// the owner's reordered list moves the dragged row along, and rows of different heights keep their own.
Item {
    id: window

    property var moves: []
    property var frames: []

    function move(list, from, to) {
        const copy = list.slice();
        const entry = copy.splice(from, 1)[0];
        copy.splice(to, 0, entry);
        return copy;
    }

    width: 400
    height: 600

    Component {
        id: row

        Rectangle {
            property Item cell
            property var modelData: ({})
            property int index: -1

            objectName: "row:" + (modelData.name ?? "")
            implicitHeight: modelData.tall ? 120 : 60
            color: "#E7E0EC"

            Text {
                anchors.centerIn: parent
                text: parent.modelData.name ?? ""
            }

            ReorderHandle {
                objectName: "handle"
                cell: parent.cell
                grid: list
                width: 48
                height: parent.height
            }
        }
    }

    ReorderableList {
        id: list

        anchors.fill: parent
        spacing: 8
        items: [{"name": "a", "tall": false}, {"name": "b", "tall": true}, {"name": "c", "tall": false}]
        cellDelegate: row
        onDragStarted: window.frames.push("start")
        onDragEnded: window.frames.push("end")
        onMoveRequested: (from, to) => {
            window.moves.push([from, to]);
            list.items = window.move(list.items, from, to);
        }
    }

    TestCase {
        name: "ReorderableList"
        when: windowShown

        function test_rowsKeepTheirOwnHeights() {
            compare(findChild(list, "row:a").height, 60);
            compare(findChild(list, "row:b").height, 120);
        }

        function test_dragTheThirdRowToTheTop() {
            const handle = findChild(findChild(list, "row:c"), "handle");
            const from = handle.mapToItem(window, handle.width / 2, handle.height / 2);
            const top = findChild(list, "row:a").mapToItem(window, 24, 10);
            mousePress(window, from.x, from.y);
            const steps = 16;
            for (let i = 1; i <= steps; ++i)
                mouseMove(window, from.x, from.y + (top.y - from.y) * i / steps);
            mouseRelease(window, from.x, top.y);
            compare(list.items.map(item => item.name), ["c", "a", "b"]);
            compare(window.moves, [[2, 1], [1, 0]]);
            compare(window.frames, ["start", "end"]);
        }
    }
}
