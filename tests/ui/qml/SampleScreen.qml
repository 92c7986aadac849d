import QtQuick
import QtQuick.Controls
import Tallyvane

// A screen drawn in the frame the way every screen is: its title, its actions, the link band and a list of
// pending requests from its adapter's keyed list, under the overlay its state selects.
BaseView {
    id: root

    required property ViewModelAdapter vm

    title: "Sample screen"
    baseViewState: root.vm.state.baseViewState
    baseViewErrorMessage: root.vm.state.errorMessage
    retryAction: root.vm.state.canRetry ? () => root.vm.state : null
    actions: [
        IconButton {
            glyph: Icons.edit
        }
    ]

    Column {
        anchors.fill: parent

        ZorvConnectionStateBadge {}

        ListView {
            width: parent.width
            height: parent.height
            clip: true
            spacing: Theme.ItemTopBottomSpacing
            topMargin: Theme.ItemTopBottomSpacing
            model: root.vm.lists.pendingTasks

            delegate: Card {
                required property var customerRequest
                required property var robot
                required property string type

                x: Theme.ContainerPaddingSmall
                width: ListView.view.width - 2 * Theme.ContainerPaddingSmall
                clickable: true

                Column {
                    width: parent.width
                    padding: Theme.ContainerPaddingSmall
                    spacing: 4

                    Label {
                        width: parent.width - 2 * Theme.ContainerPaddingSmall
                        text: customerRequest.summary.translateToEnglish
                        font.bold: true
                        elide: Text.ElideRight
                    }

                    Row {
                        spacing: Theme.ItemStartEndSpacing

                        Status {
                            text: type
                            color: Theme.SkyBlue
                        }

                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: robot.name
                        }
                    }
                }
            }
        }
    }
}
