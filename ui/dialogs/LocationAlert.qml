import QtQuick
import QtQuick.Controls
import Tallyvane

// The location picker: a grid of the caller's locations whose columns follow the window's width, marked
// ones bordered in Yellow. A tap on one reports `dismiss` and then `locationSelected`; cancel, a tap outside
// and the back key report `dismiss`.
AlertFrame {
    id: root

    property var locations: []
    property var highlightLocations: []

    signal dismiss
    signal locationSelected(var location)

    title: Strings.texts["location"] ?? ""
    showText: false
    showDismissButton: false
    confirmText: Strings.texts["cancel"] ?? ""
    confirmColor: "#888888"
    onDismissRequested: root.dismiss()
    onConfirmClicked: root.dismiss()

    Flickable {
        id: scroller

        objectName: "locationScroller"
        anchors.fill: parent
        // The grid takes the dialog's whole width.
        implicitWidth: 560
        implicitHeight: Math.max(200, contentHeight)
        contentWidth: width
        contentHeight: root.locations.length === 0 ? emptyText.implicitHeight : grid.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Text {
            id: emptyText

            objectName: "noLocations"
            visible: root.locations.length === 0
            width: scroller.width
            text: Strings.texts["no_locations_found"] ?? ""
            color: "#888888"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        LocationGridLayout {
            id: grid

            objectName: "locationGrid"
            visible: root.locations.length > 0
            width: scroller.width
            locations: root.locations
            highlightLocations: root.highlightLocations
            layoutWidth: scroller.Window.width
            onDismiss: root.dismiss()
            onLocationSelected: location => root.locationSelected(location)
        }
    }
}
