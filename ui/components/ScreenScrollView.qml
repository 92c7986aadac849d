import QtQuick
import Tallyvane

// The scrolling body of a screen: 20 dp padding at both sides, outside the scrolled area (more in a wide
// window, which centres the body at the readable width), and 20 dp above the first block, between blocks
// and below the last one, inside it. The blocks are its children, left-aligned.
Item {
    id: root

    default property alias content: column.data
    readonly property alias flickable: scroller

    Flickable {
        id: scroller

        anchors.fill: parent
        anchors.leftMargin: MaterialDefaults.readableMargin(root.width, Theme.ContainerPaddingNormal)
        anchors.rightMargin: MaterialDefaults.readableMargin(root.width, Theme.ContainerPaddingNormal)
        contentWidth: width
        contentHeight: column.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column

            // As two empty spacers around the blocks spaced like the blocks: one gap when there is no block.
            readonly property bool hasBlocks: visibleChildren.length > 0

            width: scroller.width
            spacing: Theme.LargeItemTopBottomSpacing
            topPadding: Theme.LargeItemTopBottomSpacing
            bottomPadding: hasBlocks ? Theme.LargeItemTopBottomSpacing : 0
        }
    }
}
