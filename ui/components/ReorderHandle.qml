import QtQuick
import Tallyvane

// The handle that drags a cell of a ReorderableGrid or a ReorderableList: a press on it and a move start the
// drag (no long press), the release ends it. Put the handle's look inside it.
Item {
    id: root

    // The cell that carries the handle (the `cell` the grid or list gives its cells) and that grid or list.
    property Item cell: null
    property var grid: null

    DragHandler {
        id: drag

        target: null
        enabled: root.cell !== null && root.grid !== null
        onActiveChanged: {
            if (active)
                root.grid.beginDrag(root.cell, centroid.scenePressPosition);
            else
                root.grid.endDrag();
        }
        onCentroidChanged: {
            if (active)
                root.grid.dragTo(centroid.scenePosition);
        }
    }
}
