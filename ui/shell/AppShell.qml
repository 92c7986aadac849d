import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tallyvane

ApplicationWindow {
    id: root

    width: 480
    height: 800
    visible: true
    Material.theme: Material.Light

    // Opaque black behind the screens, as seen through a fading page.
    Rectangle {
        anchors.fill: stack
        color: "black"
    }

    StackView {
        id: stack

        // How the page coming in and the page going out move: "tab", "onboarding" or "slide".
        property string entering
        property string leaving
        // The end edge is the right one, or the left one in a right-to-left layout.
        readonly property real endSide: stack.LayoutMirroring.enabled ? -1 : 1
        readonly property var standard: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]

        // Keeps the first `keep` pages and pushes `push`, as the navigator's back stack now reads.
        function show(keep, push) {
            const items = []
            for (const entry of push)
                items.push(routePage, {"entry": entry})
            stack.entering = push.length > 0 ? push[push.length - 1].transition : ""
            stack.leaving = stack.currentItem ? stack.currentItem.entry.transition : ""
            if (items.length === 0)
                stack.pop(keep > 0 ? stack.get(keep - 1) : null)
            else if (keep < stack.depth)
                stack.replace(stack.get(keep), items)
            else
                stack.push(items)
        }

        anchors.fill: parent
        Component.onCompleted: show(0, Navigation.pages())

        // The page opened: a tab or the onboarding fades in over 500 ms, any other slides in from the end
        // edge over 300 ms.
        pushEnter: Transition {
            ParallelAnimation {
                NumberAnimation {
                    property: "opacity"
                    from: stack.entering === "slide" ? 1 : 0
                    to: 1
                    duration: stack.entering === "slide" ? 0 : 500
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: stack.standard
                }
                NumberAnimation {
                    property: "x"
                    from: stack.entering === "slide" ? stack.endSide * stack.width : 0
                    to: 0
                    duration: stack.entering === "slide" ? 300 : 0
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: stack.standard
                }
            }
        }
        // The page covered slides three tenths of the width towards the start edge.
        pushExit: Transition {
            NumberAnimation {
                property: "x"
                from: 0
                to: -stack.endSide * Math.trunc(stack.width * 0.3)
                duration: 200
                easing.type: Easing.Linear
            }
        }
        // The page closed: a tab fades out over 500 ms, the onboarding goes at once, any other slides out
        // to the end edge over 300 ms.
        popExit: Transition {
            ParallelAnimation {
                NumberAnimation {
                    property: "opacity"
                    from: 1
                    to: stack.leaving === "slide" ? 1 : 0
                    duration: stack.leaving === "tab" ? 500 : 0
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: stack.standard
                }
                NumberAnimation {
                    property: "x"
                    from: 0
                    to: stack.leaving === "slide" ? stack.endSide * stack.width : 0
                    duration: stack.leaving === "slide" ? 300 : 0
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: stack.standard
                }
            }
        }
        // The page uncovered slides in from the end edge over the full width.
        popEnter: Transition {
            NumberAnimation {
                property: "x"
                from: stack.endSide * stack.width
                to: 0
                duration: 200
                easing.type: Easing.Linear
            }
        }
        replaceEnter: stack.pushEnter
        replaceExit: stack.pushExit
    }

    Connections {
        function onStackChanged(keep, push) {
            stack.show(keep, push)
        }

        target: Navigation
    }

    Component {
        id: routePage

        RoutePage {}
    }

    // On every screen, the onboarding and the menu screens included.
    footer: TabView {
        objectName: "tabView"
        tabs: Navigation.tabs
        currentIndex: Navigation.currentTab
        alertArchive: Navigation.alertArchive
        onTabClicked: index => Navigation.selectTab(index)
    }
}
