import QtQuick
import Tallyvane

// The picker's grid: rows of equal cells, as many columns as `width` allows, a short last row filled with
// empty cells; a tap on a location reports `dismiss` and then `locationSelected`.
Column {
    id: root

    required property var locations
    property var highlightLocations: []
    // The width the columns are chosen by: the window's.
    required property int layoutWidth

    signal dismiss
    signal locationSelected(var location)

    Repeater {
        model: DialogRules.locationRows(root.locations, root.highlightLocations, root.layoutWidth)

        Row {
            id: row

            required property var modelData

            width: root.width
            topPadding: 8
            bottomPadding: 8
            spacing: 16

            Repeater {
                model: row.modelData

                Item {
                    id: cell

                    required property var modelData

                    width: (row.width - row.spacing * (row.modelData.length - 1)) / row.modelData.length
                    height: 100

                    LocationBtn {
                        objectName: "location:" + (cell.modelData.location ? cell.modelData.location.name : "")
                        visible: cell.modelData.location !== null && cell.modelData.location !== undefined
                        anchors.fill: parent
                        location: cell.modelData.location
                        highlight: cell.modelData.highlight
                        onClicked: {
                            root.dismiss();
                            root.locationSelected(cell.modelData.location);
                        }
                    }
                }
            }
        }
    }
}
