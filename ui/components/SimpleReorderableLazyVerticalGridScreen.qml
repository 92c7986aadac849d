import QtQuick
import Tallyvane

// The quick-actions grid: a row of filter pills over the tiles of the selected filter, then the cell that
// shows or hides the hidden actions when the filter has any. In edit mode every action is shown with a
// drag handle and a visibility toggle; each move or toggle reports the whole new list (`listUpdated`),
// with the drag's haptic moments (`hapticFeedback`: "START", "MOVE" at every step, "END"). The selected
// filter is the grid's own, starting at `initialSelectedFilter`. The owner keeps the list.
Item {
    id: root

    property var items: []
    property bool editing: false
    property bool showHidden: false
    property string initialSelectedFilter: "All"
    readonly property alias gridState: gridState
    readonly property alias grid: reorderGrid

    signal listUpdated(var list)
    signal showHiddenItems
    // A tap on an enabled tile outside edit mode, by the action's type.
    signal quickActionClicked(string type)
    signal hapticFeedback(string type)

    function report(list) {
        if (list !== null && list !== undefined)
            root.listUpdated(list);
    }

    // A filter pill: drawn as the filled button would draw it, from a rectangle, a text and a tap handler.
    component FilterPill: Rectangle {
        id: pill

        property alias text: label.text
        property color borderColor: "transparent"
        property real borderWidth: 0

        signal clicked

        width: Math.max(MaterialDefaults.buttonHeight, label.implicitWidth + 2 * 20)
        height: 40
        radius: height / 2
        border.color: pill.borderColor
        border.width: pill.borderWidth
        Accessible.role: Accessible.Button
        Accessible.name: pill.text
        Accessible.onPressAction: pill.clicked()

        TapHandler {
            id: tap

            onTapped: pill.clicked()
        }

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "#FFFFFF"
            visible: tap.pressed
            opacity: MaterialDefaults.pressedOpacity
        }

        Text {
            id: label

            anchors.centerIn: parent
            color: "#FFFFFF"
            font.pixelSize: MaterialDefaults.labelLarge
            font.weight: Font.Medium
        }
    }

    Component.onCompleted: gridState.selectedFilter = root.initialSelectedFilter

    QuickActionGridState {
        id: gridState

        items: root.items
        editing: root.editing
        showHidden: root.showHidden
        widthDp: root.Window.width
    }

    ReorderableGrid {
        id: reorderGrid

        objectName: "quickActionGrid"
        anchors.fill: parent
        items: gridState.showsHiddenActionsCell ? [...gridState.shownItems, {"hiddenActionsCell": true}]
                                                : gridState.shownItems
        columns: gridState.columns
        // Each row as tall as its tallest tile, at least a tile's least height.
        cellHeight: 100
        spacing: Theme.ItemTopBottomSpacing
        padding: Theme.ContainerPaddingNormal
        onMoveRequested: (from, to) => {
            root.report(gridState.moveByDrag(from, to));
            root.hapticFeedback("MOVE");
        }
        onDragStarted: root.hapticFeedback("START")
        onDragEnded: root.hapticFeedback("END")

        header: Item {
            width: reorderGrid.width - 2 * Theme.ContainerPaddingNormal
            height: 40 + Theme.ItemTopBottomSpacing

            Flickable {
                objectName: "filterRow"
                width: parent.width
                height: 40
                contentWidth: pills.width
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Row {
                    id: pills

                    spacing: Theme.ItemStartEndSpacing

                    Repeater {
                        model: gridState.filters

                        FilterPill {
                            required property var modelData
                            readonly property bool selected: modelData.name === gridState.selectedFilter

                            objectName: "filter:" + modelData.name
                            color: modelData.color
                            borderColor: selected ? Theme.DarkYellow : "transparent"
                            borderWidth: selected ? 5 : 0
                            text: Strings.texts[modelData.labelKey] ?? ""
                            onClicked: gridState.selectedFilter = modelData.name
                        }
                    }
                }
            }
        }

        cellDelegate: Item {
            id: tileCell

            property Item cell
            property var modelData: ({})
            property int index: -1
            readonly property bool hiddenActionsCell: modelData.hiddenActionsCell === true

            objectName: hiddenActionsCell ? "hiddenActionsCell" : "cell:" + (modelData.quickAction ? modelData.quickAction.type : "")
            implicitHeight: tile.implicitHeight
            Accessible.role: Accessible.Button
            Accessible.name: modelData.title ?? ""
            Accessible.description: root.editing ? (Strings.texts["move_before"] ?? "") + ", " + (Strings.texts["move_after"] ?? "") : ""
            // The accessibility moves are offered in edit mode only, where the shown list is the whole list.
            Accessible.onDecreaseAction: {
                if (root.editing)
                    root.report(gridState.moveBefore(tileCell.index));
            }
            Accessible.onIncreaseAction: {
                if (root.editing)
                    root.report(gridState.moveAfter(tileCell.index));
            }

            // The card the tile sits on; it also clips the handle and the toggle as they slide in and out.
            Rectangle {
                id: card

                objectName: "tileCard"
                anchors.fill: parent
                radius: MaterialDefaults.cardRadius
                color: MaterialDefaults.surfaceVariant
                clip: true

                QuickActionItemComposable {
                    id: tile

                    anchors.fill: parent
                    isEditing: tileCell.hiddenActionsCell ? false : root.editing
                    showHidden: root.showHidden
                    item: tileCell.hiddenActionsCell ? {
                        "quickAction": {"type": "GO_TO_DEFAULT", "visible": true},
                        "icon": root.showHidden ? "Rounded.VisibilityOff" : "Rounded.Visibility",
                        "vectorResourceId": null,
                        "title": Strings.texts[root.showHidden ? "hide_hidden_options" : "show_hidden_options"] ?? "",
                        "enabled": true,
                        "filters": ["All"],
                        "backgroundColor": Theme.PurpleGrey40
                    } : tileCell.modelData
                    dragHandle: root.editing && !tileCell.hiddenActionsCell ? handle : null
                    visibilityToggle: root.editing && !tileCell.hiddenActionsCell ? toggle : null
                    onClicked: {
                        if (tileCell.hiddenActionsCell)
                            root.showHiddenItems();
                        else
                            root.quickActionClicked(tileCell.modelData.quickAction.type);
                    }
                }
            }

            Component {
                id: handle

                ReorderHandle {
                    objectName: "dragHandle"
                    cell: tileCell.cell
                    grid: reorderGrid
                    implicitWidth: MaterialDefaults.iconButtonSize
                    implicitHeight: MaterialDefaults.iconButtonSize

                    MaterialIcon {
                        anchors.centerIn: parent
                        glyph: "\ue25d" // drag_handle
                        color: tile.visibleAction ? "#000000" : Theme.DarkGray
                        Accessible.ignored: true
                    }
                }
            }

            Component {
                id: toggle

                IconButton {
                    objectName: "visibilityToggle"
                    glyph: tile.visibleAction ? "\ue8f5" : "\ue8f4" // visibility_off, visibility
                    iconColor: tile.visibleAction ? "#000000" : Theme.DarkGray
                    Accessible.name: Strings.texts["show_hide"] ?? ""
                    onClicked: root.report(gridState.toggleVisibility(tileCell.index))
                }
            }
        }
    }
}
