import QtQuick
import Tallyvane

// A vertical list whose rows can be reordered by dragging a handle, for any list of records: the list form of
// ReorderableGrid, with the same contract. Each row is as tall as its content wants. The owner keeps the list:
// `items` is drawn, each row under the key `keyOf(record)` gives, and a drag only reports:
// `moveRequested(from, to)` with the list positions of the dragged row and of the row it is carried over
// (the header, when there is one, is position 0), at every step; the owner hands back the reordered list and
// the dragged row follows it. `dragStarted` and `dragEnded` frame each drag. Near the top or bottom edge the
// list scrolls by itself while a drag holds there.
//
// A row is `cellDelegate` with the properties `modelData` (its record), `index` and `cell` (the row that
// carries it, for a ReorderHandle inside it); only a ReorderHandle starts a drag.
Item {
    id: root

    property var items: []
    // A record's key; records of equal keys are told apart by their order. By default the whole record,
    // whatever the order of its members, so a changed record is a new cell.
    property var keyOf: function (record) {
        return cells.canonical(record);
    }
    property Component cellDelegate
    property Component header: null
    // Between rows.
    property real spacing: 0
    property real padding: 0
    // Within this distance of an edge a held drag scrolls, this far per step.
    property real autoScrollMargin: 48
    property real autoScrollStep: 12
    readonly property int firstPosition: root.header ? 1 : 0
    readonly property bool dragging: dragState.cell !== null
    readonly property alias view: list

    signal moveRequested(int from, int to)
    signal dragStarted
    signal dragEnded

    function sync() {
        cells.sync(root.items, root.keyOf);
    }

    // The drag of `cell`, pressed at `point` (scene coordinates).
    function beginDrag(cell, point) {
        const inList = list.contentItem.mapFromItem(null, point.x, point.y);
        dragState.cell = cell;
        dragState.grab = Qt.point(inList.x - cell.x, inList.y - cell.y);
        dragState.point = inList;
        root.dragStarted();
    }

    function dragTo(point) {
        if (!dragState.cell)
            return;
        dragState.viewPoint = list.mapFromItem(null, point.x, point.y);
        dragState.point = list.contentItem.mapFromItem(null, point.x, point.y);
        root.step();
    }

    // Reports a move when the dragged row's centre is over another row.
    function step() {
        const cell = dragState.cell;
        const centreX = dragState.point.x - dragState.grab.x + cell.width / 2;
        const centreY = dragState.point.y - dragState.grab.y + cell.height / 2;
        const over = list.indexAt(Math.max(0, Math.min(list.contentItem.width - 1, centreX)), centreY);
        if (over >= 0 && over !== cell.index && over < root.items.length)
            root.moveRequested(cell.index + root.firstPosition, over + root.firstPosition);
    }

    function endDrag() {
        if (!dragState.cell)
            return;
        dragState.cell = null;
        root.dragEnded();
    }

    onItemsChanged: sync()
    Component.onCompleted: sync()

    QtObject {
        id: dragState

        property var cell: null
        property point grab
        property point point
        property point viewPoint
        readonly property real edgeSpeed: {
            if (!cell)
                return 0;
            if (viewPoint.y < root.autoScrollMargin)
                return -root.autoScrollStep;
            if (viewPoint.y > list.height - root.autoScrollMargin)
                return root.autoScrollStep;
            return 0;
        }
    }

    Timer {
        interval: 16
        repeat: true
        running: dragState.edgeSpeed !== 0
        onTriggered: {
            const top = list.originY - list.topMargin;
            const bottom = Math.max(top, list.originY + list.contentHeight + list.bottomMargin - list.height);
            const before = list.contentY;
            list.contentY = Math.max(top, Math.min(bottom, list.contentY + dragState.edgeSpeed));
            dragState.point.y += list.contentY - before;
            root.step();
        }
    }

    ReorderModel {
        id: cells
    }

    ListView {
        id: list

        anchors.fill: parent
        leftMargin: root.padding
        rightMargin: root.padding
        topMargin: root.padding
        bottomMargin: root.padding - root.spacing
        boundsBehavior: Flickable.DragOverBounds
        interactive: !root.dragging
        clip: true
        model: cells
        header: root.header

        delegate: Item {
            id: cell

            required property int index
            required property string key
            required property int position
            readonly property var modelData: cell.position < root.items.length ? root.items[cell.position] : ({})
            readonly property bool dragged: dragState.cell === cell

            width: list.width - 2 * root.padding
            height: (content.item ? (content.item as Item).implicitHeight : 0) + root.spacing
            z: cell.dragged ? 1 : 0

            Loader {
                id: content

                x: cell.dragged ? dragState.point.x - dragState.grab.x - cell.x : 0
                y: cell.dragged ? dragState.point.y - dragState.grab.y - cell.y : 0
                width: cell.width
                height: cell.height - root.spacing
                sourceComponent: root.cellDelegate
                onLoaded: {
                    item.cell = Qt.binding(() => cell);
                    item.modelData = Qt.binding(() => cell.modelData);
                    item.index = Qt.binding(() => cell.index);
                }
            }
        }
    }
}
