import QtQuick
import Tallyvane

// The route picker: one button per route, in columns that follow the window's width (1 below 400 dp, 2 up
// to 839, 3 from 840), or a grey note when there is none. A tap on a route reports `dismiss` and then
// `routeSelected`; cancel, a tap outside and the back key report `dismiss`. Each opening shows the list from
// the top.
AlertFrame {
    id: root

    property var routes: []

    signal dismiss
    signal routeSelected(var route)

    title: Strings.texts["route"] ?? ""
    showText: false
    showDismissButton: false
    confirmText: Strings.texts["cancel"] ?? ""
    confirmColor: "#888888"
    onDismissRequested: root.dismiss()
    onConfirmClicked: root.dismiss()
    onAboutToShow: {
        scroller.cancelFlick();
        scroller.contentY = scroller.originY;
    }

    Flickable {
        id: scroller

        objectName: "routeScroller"
        anchors.fill: parent
        implicitWidth: 560
        implicitHeight: Math.max(200, contentHeight)
        contentWidth: width
        contentHeight: root.routes.length === 0 ? emptyText.implicitHeight : grid.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Text {
            id: emptyText

            objectName: "noRoutes"
            visible: root.routes.length === 0
            width: scroller.width
            text: Strings.texts["no_routes_found"] ?? ""
            color: "#888888"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Grid {
            id: grid

            objectName: "routeGrid"
            visible: root.routes.length > 0
            width: scroller.width
            columns: DialogRules.columnCount(scroller.Window.width)
            rowSpacing: Theme.ItemTopBottomSpacing
            columnSpacing: Theme.ItemStartEndSpacing

            Repeater {
                model: root.routes

                RouteBtn {
                    required property var modelData

                    objectName: "route:" + (modelData.routeName ?? "")
                    width: (grid.width - grid.columnSpacing * (grid.columns - 1)) / grid.columns
                    height: 100
                    route: modelData
                    onClicked: {
                        root.dismiss();
                        root.routeSelected(modelData);
                    }
                }
            }
        }
    }
}
