import QtQuick
import Tallyvane

// A vertically scrolling grid whose cells can be reordered by dragging a handle, for any list of records.
// The owner keeps the list: `items` is drawn, each cell under the key `keyOf(record)` gives, and a drag
// only reports: `moveRequested(from, to)` with the grid positions of the dragged cell and of the cell it is
// carried over (the header, when there is one, is position 0), at every step; the owner hands back the
// reordered list and the dragged cell follows it. `dragStarted` and `dragEnded` frame each drag. Near the
// top or bottom edge the grid scrolls by itself while a drag holds there.
//
// Each row is as tall as the tallest cell in it wants (its content's implicit height), and at least
// `cellHeight`; every cell of a row takes that height. A cell's content is made when the cell first comes
// into view and kept from then on, so the first frame makes only the cells it shows.
//
// A cell is `cellDelegate` with the properties `modelData` (its record), `index` and `cell` (the cell that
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
    property int columns: 1
    // The least height of a row.
    property real cellHeight: 100
    // Between rows and between columns.
    property real spacing: 0
    property real padding: 0
    // Within this distance of an edge a held drag scrolls, this far per step.
    property real autoScrollMargin: 48
    property real autoScrollStep: 12
    readonly property int firstPosition: root.header ? 1 : 0
    readonly property bool dragging: dragState.cell !== null
    readonly property alias view: flick
    // A column's width, the spacing after it included.
    readonly property real cellWidth: Math.max(1, (width - 2 * padding + spacing) / Math.max(1, columns))
    // Row by row, from the cells made so far.
    readonly property var rowHeights: {
        const columns = Math.max(1, root.columns);
        const heights = [];
        for (let row = 0; row < Math.ceil(cellRepeater.count / columns); ++row)
            heights.push(root.cellHeight);
        // Read so that a cell put in the place of another (the count unchanged) is measured too.
        void cellRepeater.generation;
        for (let i = 0; i < cellRepeater.count; ++i) {
            const cell = cellRepeater.itemAt(i);
            if (!cell)
                continue;
            const row = Math.floor(cell.index / columns);
            heights[row] = Math.max(heights[row], cell.wantedHeight);
        }
        return heights;
    }
    // Where each row starts in the scrolled content, and after them where the last one ends.
    readonly property var rowTops: {
        const tops = [];
        let y = root.padding + headerSlot.height;
        for (let row = 0; row < root.rowHeights.length; ++row) {
            tops.push(y);
            y += root.rowHeights[row] + root.spacing;
        }
        tops.push(root.rowHeights.length > 0 ? y - root.spacing : y);
        return tops;
    }

    signal moveRequested(int from, int to)
    signal dragStarted
    signal dragEnded

    function sync() {
        cells.sync(root.items, root.keyOf);
    }

    // The index of the cell at this point of the scrolled content, the spacing after it included; -1: none.
    function indexAt(x, y) {
        const columns = Math.max(1, root.columns);
        const column = Math.floor((x - root.padding) / root.cellWidth);
        if (column < 0 || column >= columns)
            return -1;
        for (let row = 0; row < root.rowHeights.length; ++row) {
            if (y >= root.rowTops[row] && y < root.rowTops[row] + root.rowHeights[row] + root.spacing) {
                const index = row * columns + column;
                return index < cellRepeater.count ? index : -1;
            }
        }
        return -1;
    }

    // The drag of `cell`, pressed at `point` (scene coordinates).
    function beginDrag(cell, point) {
        const inGrid = flick.contentItem.mapFromItem(null, point.x, point.y);
        dragState.cell = cell;
        dragState.grab = Qt.point(inGrid.x - cell.x, inGrid.y - cell.y);
        dragState.point = inGrid;
        root.dragStarted();
    }

    function dragTo(point) {
        if (!dragState.cell)
            return;
        dragState.viewPoint = flick.mapFromItem(null, point.x, point.y);
        dragState.point = flick.contentItem.mapFromItem(null, point.x, point.y);
        root.step();
    }

    // Reports a move when the dragged cell's centre is over another cell.
    function step() {
        const cell = dragState.cell;
        const centreX = dragState.point.x - dragState.grab.x + cell.width / 2;
        const centreY = dragState.point.y - dragState.grab.y + cell.height / 2;
        const over = root.indexAt(centreX, centreY);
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
            if (viewPoint.y > flick.height - root.autoScrollMargin)
                return root.autoScrollStep;
            return 0;
        }
    }

    Timer {
        interval: 16
        repeat: true
        running: dragState.edgeSpeed !== 0
        onTriggered: {
            const bottom = Math.max(0, flick.contentHeight - flick.height);
            const before = flick.contentY;
            flick.contentY = Math.max(0, Math.min(bottom, flick.contentY + dragState.edgeSpeed));
            dragState.point.y += flick.contentY - before;
            root.step();
        }
    }

    ReorderModel {
        id: cells
    }

    Flickable {
        id: flick

        anchors.fill: parent
        contentWidth: width
        contentHeight: root.rowTops[root.rowTops.length - 1] + root.padding
        boundsBehavior: Flickable.DragOverBounds
        interactive: !root.dragging
        clip: true

        Loader {
            id: headerSlot

            x: root.padding
            y: root.padding
            sourceComponent: root.header
        }

        Repeater {
            id: cellRepeater

            // Counts the cells made and let go, which the row heights read.
            property int generation: 0

            model: cells
            onItemAdded: cellRepeater.generation += 1
            onItemRemoved: cellRepeater.generation += 1

            delegate: Item {
                id: cell

                required property int index
                required property string key
                required property int position
                readonly property var modelData: cell.position < root.items.length ? root.items[cell.position] : ({})
                readonly property bool dragged: dragState.cell === cell
                readonly property int row: Math.floor(cell.index / Math.max(1, root.columns))
                readonly property real wantedHeight: content.item ? (content.item as Item).implicitHeight : 0
                readonly property bool inView: cell.y + cell.height >= flick.contentY
                                               && cell.y <= flick.contentY + flick.height
                // The content, once made, stays.
                property bool made: false

                x: root.padding + (cell.index % Math.max(1, root.columns)) * root.cellWidth
                y: root.rowTops[cell.row] ?? 0
                width: root.cellWidth - root.spacing
                height: root.rowHeights[cell.row] ?? root.cellHeight
                z: cell.dragged ? 1 : 0
                onInViewChanged: {
                    if (cell.inView)
                        cell.made = true;
                }
                Component.onCompleted: cell.made = cell.inView

                Loader {
                    id: content

                    active: cell.made
                    x: cell.dragged ? dragState.point.x - dragState.grab.x - cell.x : 0
                    y: cell.dragged ? dragState.point.y - dragState.grab.y - cell.y : 0
                    width: cell.width
                    height: cell.height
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
}
