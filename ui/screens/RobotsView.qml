import QtQuick
import Tallyvane

// The robots tab: the link band, a line counting the robots and a grid of robot cards, one column below
// 600 dp of window width and two from 600. Pulling the grid down fetches at once; the small spinner shows
// while any fetch is in flight; fetch errors appear as error toasts.
BaseView {
    id: root

    required property ViewModelAdapter vm

    // From a pull until the view model reports that refresh done.
    property bool isRefreshing: false
    readonly property int columns: Window.width < 600 ? 1 : 2
    // Read once (and again on a change of language) for the count line and every card.
    readonly property var texts: Strings.texts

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

            width: parent.width
        }

        Item {
            width: parent.width
            height: parent.height - band.height

            Flickable {
                id: grid

                objectName: "robotsGrid"
                anchors.fill: parent
                anchors.leftMargin: Theme.ContainerPaddingNormal
                anchors.rightMargin: Theme.ContainerPaddingNormal
                contentHeight: content.height
                boundsBehavior: Flickable.DragOverBounds

                Column {
                    id: content

                    width: grid.width

                    Text {
                        objectName: "countLine"
                        width: parent.width
                        topPadding: Theme.ItemTopBottomSpacing
                        leftPadding: Theme.ContainerPaddingNormal
                        rightPadding: Theme.ContainerPaddingNormal
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        color: "#000000"
                        font.pixelSize: MaterialDefaults.bodyLarge
                        text: root.vm.state.numRobots === 0 ? (root.texts["no_robots_found"] ?? "") : Strings.format(root.texts["total_robots"] ?? "", [root.vm.state.numRobots])
                    }

                    Grid {
                        id: cards

                        width: parent.width
                        visible: repeater.count > 0
                        topPadding: Theme.ItemTopBottomSpacing + 8
                        bottomPadding: Theme.ContainerPaddingNormal + 8
                        columns: root.columns
                        columnSpacing: 16
                        rowSpacing: 16

                        Repeater {
                            id: repeater

                            model: root.vm.lists.cards

                            RobotComposable {
                                required property var model

                                objectName: "robot_" + model.robotId
                                width: (cards.width - cards.columnSpacing * (root.columns - 1)) / root.columns
                                connected: model.connected
                                expanded: model.expanded
                                rows: root.vm.rowsOf(model.robotId)
                                texts: root.texts
                                onClicked: root.vm.onRobotClicked(model.robotId)
                                onToggled: root.vm.toggleExpanded(model.robotId)
                            }
                        }
                    }
                }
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
                opacity: root.vm.state.refreshingData ? 1 : 0
                visible: opacity > 0

                Behavior on opacity {
                    NumberAnimation {}
                }
            }
        }
    }

    BetterToast {
        source: root.vm
        type: "Error"
    }
}
