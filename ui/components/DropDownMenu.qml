import QtQuick
import QtQuick.Templates as T
import Tallyvane

// A drop-down menu below the item it is declared in: one row of `delegate` for each entry of `model`, on the
// menu's surface, as wide as the widest row within the toolkit's menu widths. The menu keeps inside the
// window, and rows that do not fit scroll: by the wheel, by a drag, and by the arrow keys, which move a
// highlight that Return or Enter picks (Home and End go to the first and the last row). A row reports its
// own tap with `triggered(index)`, as the keys do for the highlighted row; the caller closes the menu. A tap
// outside or Escape closes it. Each opening starts at the top with nothing highlighted; rows that are not
// `visible` are passed over.
T.Popup {
    id: root

    property alias model: rows.model
    property alias delegate: rows.delegate
    // The row the keys highlight, -1 for none.
    property int currentIndex: -1
    readonly property alias flickable: flick
    readonly property real widest: {
        let widest = 0;
        for (let i = 0; i < column.children.length; ++i)
            widest = Math.max(widest, column.children[i].implicitWidth);
        return widest;
    }

    signal triggered(int index)

    // The row at `index`, once made.
    function rowAt(index) {
        return rows.itemAt(index);
    }

    function moveCurrent(step) {
        let index = root.currentIndex;
        for (let i = 0; i < rows.count; ++i) {
            index = index < 0 ? (step > 0 ? 0 : rows.count - 1) : index + step;
            if (index < 0 || index >= rows.count)
                return;
            if (rows.itemAt(index) && rows.itemAt(index).visible)
                break;
        }
        root.highlight(index);
    }

    function highlight(index) {
        const row = rows.itemAt(index);
        if (!row || !row.visible)
            return;
        root.currentIndex = index;
        if (row.y < flick.contentY)
            flick.contentY = row.y;
        else if (row.y + row.height > flick.contentY + flick.height)
            flick.contentY = row.y + row.height - flick.height;
    }

    // Below the item it belongs to; the window's edges move it up or shorten it.
    y: parent ? parent.height : 0
    margins: 8
    padding: 0
    topPadding: 8
    bottomPadding: 8
    implicitWidth: Math.min(280, Math.max(112, root.widest)) + leftPadding + rightPadding
    implicitHeight: column.implicitHeight + topPadding + bottomPadding
    focus: true
    closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape
    // Opens and closes at once: a choice closes the menu before anything else happens.
    enter: null
    exit: null
    onAboutToShow: {
        root.currentIndex = -1;
        flick.cancelFlick();
        flick.contentY = 0;
    }

    background: Rectangle {
        radius: 4
        color: MaterialDefaults.surfaceContainer
        border.color: MaterialDefaults.outlineVariant
    }

    contentItem: Item {
        focus: true
        Keys.onUpPressed: root.moveCurrent(-1)
        Keys.onDownPressed: root.moveCurrent(1)
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Home) {
                root.currentIndex = -1;
                root.moveCurrent(1);
            } else if (event.key === Qt.Key_End) {
                root.currentIndex = -1;
                root.moveCurrent(-1);
            } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && root.currentIndex >= 0) {
                root.triggered(root.currentIndex);
            } else {
                return;
            }
            event.accepted = true;
        }

        Flickable {
            id: flick

            objectName: "menuFlickable"
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.height
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds

            Rectangle {
                readonly property Item row: root.currentIndex >= 0 ? rows.itemAt(root.currentIndex) : null

                visible: row !== null
                y: row ? row.y : 0
                width: flick.width
                height: row ? row.height : 0
                color: MaterialDefaults.disabledContainer
            }

            Column {
                id: column

                width: flick.width

                Repeater {
                    id: rows
                }
            }
        }

        // Shows where the rows in view lie among them all, while they do not all fit.
        Rectangle {
            visible: flick.interactive
            x: parent.width - width - 2
            y: flick.visibleArea.yPosition * flick.height
            width: 4
            height: flick.visibleArea.heightRatio * flick.height
            radius: 2
            color: MaterialDefaults.outline
        }
    }
}
