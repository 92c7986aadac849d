import QtQuick

// The navigator's pages, bottom first, drawn one above the other: only the top page shows and takes input
// (a page in motion shows too, and nothing takes input until it stops), and a page is made only when it first
// comes to the top. `show(keep, push)` keeps the first `keep` pages and puts the `push` entries above them.
// Each entry's `transition` ("tab", "onboarding" or "slide") says how its page comes and goes: a tab or the
// onboarding fades in over 500 ms, any other page slides in from the end edge over 300 ms while the page it
// covers slides three tenths of the width towards the start over 200 ms; a tab fades out over 500 ms, the
// onboarding goes at once, any other page slides out to the end edge over 300 ms while the page it uncovers
// slides in over 200 ms. The first pages shown come at once. A page taken off the stack is destroyed once it
// has moved out, and `removed` reports its entry, once per entry, made or not.
FocusScope {
    id: root

    // Makes one entry's page; it is given the entry as its `entry` property.
    property Component page
    // The entries held, made or not.
    readonly property int depth: held.pages.length
    // The top page, or null.
    readonly property Item currentItem: held.currentItem
    // A page is moving.
    readonly property bool busy: enterMotion.running || exitMotion.running
    // The end edge is the right one, or the left one in a right-to-left layout.
    readonly property real endSide: root.LayoutMirroring.enabled ? -1 : 1
    readonly property var standardCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]
    // Qt.AllButtons, by value: naming it through Qt makes the engine list every enumeration of Qt's namespace,
    // some 1,500 names, on the first page.
    readonly property int allButtons: 0x07ffffff

    signal removed(var entry)

    function show(keep, push) {
        // A motion still running is cut to its end, so every page starts from where it comes to rest.
        enterMotion.complete()
        exitMotion.complete()
        const leaving = root.topOf(held.pages)
        const dropped = held.pages.slice(keep)
        const pushed = push.map(entry => ({"entry": entry, "item": null}))
        held.pages = held.pages.slice(0, keep).concat(pushed)
        const entering = root.topOf(held.pages)
        if (entering === leaving)
            return
        for (const page of dropped) {
            if (page !== leaving)
                root.discard(page)
        }
        const enteringItem = entering ? root.make(entering) : null
        held.currentItem = enteringItem
        if (!leaving)
            return
        const leavingTaken = dropped.includes(leaving)
        if (push.length > 0) {
            root.move(enterMotion, enteringItem, root.entering(entering.entry.transition), null)
            root.move(exitMotion, leaving.item, root.covered(leaving.item), () => {
                          if (leavingTaken)
                              root.discard(leaving)
                          else
                              leaving.item.visible = false
                      })
        } else {
            if (enteringItem)
                root.move(enterMotion, enteringItem, root.uncovered(enteringItem), null)
            root.move(exitMotion, leaving.item, root.leaving(leaving.entry.transition), () => root.discard(leaving))
        }
    }

    function topOf(pages) {
        return pages.length > 0 ? pages[pages.length - 1] : null
    }

    // The page's item, made the first time it is needed; it shows at rest until a motion moves it.
    function make(page) {
        if (!page.item) {
            page.item = root.page.createObject(root, {"entry": page.entry})
            page.item.width = Qt.binding(() => root.width)
            page.item.height = Qt.binding(() => root.height)
        }
        page.item.x = 0
        page.item.opacity = 1
        page.item.visible = true
        page.item.focus = true
        return page.item
    }

    // The page is off the stack: its item goes (after whatever reads it this turn), then its entry.
    function discard(page) {
        if (page.item) {
            page.item.visible = false
            page.item.destroy()
        }
        root.removed(page.entry)
    }

    function move(motion, item, path, then) {
        motion.page = item
        motion.path = path
        motion.then = then
        motion.start()
    }

    // Each path: [from, to, milliseconds] for the opacity and the x position, and the easing curve.
    function entering(transition) {
        const slides = transition === "slide"
        return {
            "opacity": slides ? [1, 1, 0] : [0, 1, 500],
            "x": slides ? [root.endSide * root.width, 0, 300] : [0, 0, 0],
            "easing": Easing.BezierSpline
        }
    }

    function covered(item) {
        return {
            "opacity": [item.opacity, item.opacity, 0],
            "x": [0, -root.endSide * Math.trunc(root.width * 0.3), 200],
            "easing": Easing.Linear
        }
    }

    function leaving(transition) {
        const slides = transition === "slide"
        return {
            "opacity": [1, slides ? 1 : 0, transition === "tab" ? 500 : 0],
            "x": [0, slides ? root.endSide * root.width : 0, slides ? 300 : 0],
            "easing": Easing.BezierSpline
        }
    }

    function uncovered(item) {
        return {
            "opacity": [item.opacity, item.opacity, 0],
            "x": [root.endSide * root.width, 0, 200],
            "easing": Easing.Linear
        }
    }

    // Opaque black behind the pages, as seen through a fading page.
    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    QtObject {
        id: held

        // {entry, item}, bottom first; `item` is null until the page is first shown.
        property var pages: []
        property Item currentItem: null
    }

    // The page coming to the top, and the page leaving it.
    Motion {
        id: enterMotion
    }

    Motion {
        id: exitMotion
    }

    // Above every page: while a page moves, no tap, click or wheel reaches any of them.
    MouseArea {
        objectName: "motionBlocker"
        anchors.fill: parent
        z: 1
        enabled: root.busy
        acceptedButtons: root.allButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }

    component Motion: ParallelAnimation {
        id: motion

        property Item page
        property var path: ({"opacity": [1, 1, 0], "x": [0, 0, 0], "easing": Easing.Linear})
        // Runs once the page comes to rest, also when the motion is cut short.
        property var then: null

        onStopped: {
            const then = motion.then
            motion.then = null
            if (then)
                then()
        }

        NumberAnimation {
            target: motion.page
            property: "opacity"
            from: motion.path.opacity[0]
            to: motion.path.opacity[1]
            duration: motion.path.opacity[2]
            easing.type: motion.path.easing
            easing.bezierCurve: root.standardCurve
        }

        NumberAnimation {
            target: motion.page
            property: "x"
            from: motion.path.x[0]
            to: motion.path.x[1]
            duration: motion.path.x[2]
            easing.type: motion.path.easing
            easing.bezierCurve: root.standardCurve
        }
    }
}
