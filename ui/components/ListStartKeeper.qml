import QtQuick

// Keeps a list that rests at its start there when its header grows or shrinks: the view itself leaves its
// content where it was, so a header that grows once the first data comes would start above the list's top
// edge, cut off or drawn under whatever lies above the list. A list that staff have scrolled, or that was
// moved on purpose, stays where it is.
QtObject {
    id: root

    required property ListView view
    // The view rested at its start, its header's top edge at the view's top, when its content last moved.
    property bool atStart: true

    // Inside, not the file's root: a root's handlers would run in the context of the file that uses it.
    readonly property Connections content: Connections {
        function onContentYChanged() {
            root.atStart = root.view.contentY <= root.view.originY - root.view.topMargin + 0.5
        }

        target: root.view
    }

    // By then the view has moved its origin by the header's change, and its content not.
    readonly property Connections header: Connections {
        function onHeightChanged() {
            if (root.atStart && !root.view.moving)
                root.view.contentY = root.view.originY - root.view.topMargin
        }

        target: root.view.headerItem
    }
}
