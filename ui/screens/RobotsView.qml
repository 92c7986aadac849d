import QtQuick
import Tallyvane

// The robots tab: the link band, a line counting the robots and a grid of robot cards, one column below
// 600 dp of window width and two from 600. Pulling the grid down fetches at once; the small spinner shows
// while any fetch is in flight; fetch errors appear as error toasts.
BaseView {
    id: root

    required property RobotsAdapter vm

    // From a pull until the view model reports that refresh done.
    property bool isRefreshing: false
    readonly property int columns: Window.width < 600 ? 1 : 2

    title: Strings.texts["robots"] ?? ""
    hideBackButton: true
    actions: HomeMenu {}

    Connections {
        function onRefreshCompleted() {
            root.isRefreshing = false;
        }

        target: root.vm
    }

    Column {
        anchors.fill: parent

        ZorvConnectionStateBadge {
            id: band

            objectName: "linkBand"
            width: parent.width
        }

        Item {
            width: parent.width
            height: parent.height - band.height

            // Only the rows of cards in (or near) sight are made: every frame walks the items that exist, and a
            // card scrolled out and back is made again, closed, over its rows from the adapter.
            ListView {
                id: grid

                objectName: "robotsGrid"
                anchors.fill: parent
                // The cards scroll under the link band, never over it.
                clip: true
                anchors.leftMargin: Theme.ContainerPaddingNormal
                anchors.rightMargin: Theme.ContainerPaddingNormal
                spacing: 16
                boundsBehavior: Flickable.DragOverBounds
                model: root.vm.cardRows(root.columns)

                header: Text {
                    objectName: "countLine"
                    width: ListView.view.width
                    topPadding: Theme.ItemTopBottomSpacing
                    bottomPadding: grid.count > 0 ? Theme.ItemTopBottomSpacing + 8 : 0
                    leftPadding: Theme.ContainerPaddingNormal
                    rightPadding: Theme.ContainerPaddingNormal
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: "#000000"
                    font.pixelSize: MaterialDefaults.bodyLarge
                    text: root.vm.state.numRobots === 0 ? (Strings.texts["no_robots_found"] ?? "") : Strings.format(Strings.texts["total_robots"] ?? "", [root.vm.state.numRobots])
                }

                // One row of cards; a short last row keeps the others' card width.
                delegate: Row {
                    id: cardRow

                    required property QtObject entries

                    spacing: 16

                    Repeater {
                        // Its delegates are the row's children; the repeater itself draws nothing.
                        visible: false
                        model: cardRow.entries

                        // Only the roles the card draws are taken: a new battery changes the card's rows,
                        // which it reads from its own row lists, and so touches nothing here.
                        RobotComposable {
                            id: card

                            required property string robotId
                            required connected

                            objectName: "robot_" + card.robotId
                            width: (grid.width - 16 * (root.columns - 1)) / root.columns
                            rows: root.vm.rowsOf(card.robotId)
                            moreRows: card.expanded ? root.vm.moreRowsOf(card.robotId) : null
                            onClicked: root.vm.onRobotClicked(card.robotId)
                            // An open card's wait-location line follows the clock.
                            onExpandedChanged: root.vm.watchWaitLocation(card.robotId, card.expanded)
                            Component.onDestruction: {
                                if (card.expanded && root.vm)
                                    root.vm.watchWaitLocation(card.robotId, false);
                            }
                        }
                    }
                }

                footer: Item {
                    width: ListView.view.width
                    height: grid.count > 0 ? Theme.ContainerPaddingNormal + 8 : 0
                }

                // No current row: a view keeps its current item made wherever it scrolls, and makes the first
                // row current with every new model.
                onModelChanged: currentIndex = -1
            }

            ListStartKeeper {
                view: grid
            }

            PullToRefresh {
                anchors.fill: parent
                flickable: grid
                refreshing: root.isRefreshing
                onRefresh: {
                    root.isRefreshing = true;
                    root.vm.onRefresh();
                }
            }

            RefreshingIcon {
                objectName: "refreshingIcon"
                refreshing: root.vm.state.refreshingData
            }
        }
    }

    BetterToast {
        source: root.vm
        type: "Error"
    }
}
