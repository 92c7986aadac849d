import QtQuick
import QtQuick.Templates as T
import Tallyvane

// The navigator's pages, bottom first, on Qt's StackView (its template: the transitions below replace all of a
// style's, so no style is loaded for it): only the top page shows and takes input (a page in motion shows too,
// and the view takes no press until it stops), and a page is made only when it first comes to the top.
// `show(keep, push)` keeps the first `keep` pages and puts the `push` entries above them.
// Each entry's `transition` ("tab", "onboarding" or "slide") says how its page comes and goes: a tab or the
// onboarding fades in over 500 ms, any other page slides in from the end edge over 300 ms while the page it
// covers slides three tenths of the width towards the start over 200 ms; a tab fades out over 500 ms, the
// onboarding goes at once, any other page slides out to the end edge over 300 ms while the page it uncovers
// slides in over 200 ms. The first pages shown come at once. A page taken off the stack is destroyed once it
// has moved out, and `removed` reports its entry, once per entry, made or not.
T.StackView {
    id: root

    // Makes one entry's page; it is given the entry as its `entry` property.
    property Component page
    // The transition of the last change: that of the entry pushed, or of the entry popped.
    property string motion: "slide"
    readonly property bool slides: root.motion === "slide"
    // The end edge is the right one, or the left one in a right-to-left layout.
    readonly property real endSide: root.mirrored ? -1 : 1
    readonly property var standardCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]
    // A straight line as a curve: an animation's curve is a spline once one is given.
    readonly property var linearCurve: [1 / 3, 1 / 3, 2 / 3, 2 / 3, 1.0, 1.0]

    signal removed(var entry)

    // Runs the back step of the top page (its `goBack()`); false when there is no page yet or it has none.
    function goBack() {
        const content = root.pageOf(root.currentItem)
        if (!content || typeof content.goBack !== "function")
            return false
        content.goBack()
        return true
    }

    // The page a holder (below) has made, or null.
    function pageOf(place) {
        return place ? place.content : null
    }

    function show(keep, push) {
        const entries = held.entries
        const dropped = entries.slice(keep)
        if (dropped.length === 0 && push.length === 0)
            return
        held.entries = entries.slice(0, keep).concat(push)
        // The dropped entries under the top go at once, made or not; the top one once its page has moved out.
        for (const entry of dropped.slice(0, -1))
            root.removed(entry)
        if (dropped.length > 0)
            root.currentItem.releasedOnRemoval = true
        const pages = []
        for (const entry of push)
            pages.push(holder, {"entry": entry})
        if (entries.length === 0) {
            root.push(pages, T.StackView.Immediate)
        } else if (push.length === 0) {
            root.motion = entries[entries.length - 1].transition
            if (keep === 0)
                root.clear(T.StackView.PopTransition)
            else
                root.pop(root.get(keep - 1, T.StackView.ForceLoad), T.StackView.PopTransition)
        } else {
            root.motion = push[push.length - 1].transition
            if (keep === entries.length)
                root.push(pages, T.StackView.PushTransition)
            else
                root.replace(keep === 0 ? null : root.get(keep, T.StackView.ForceLoad), pages,
                             T.StackView.ReplaceTransition)
        }
    }

    // The pages' own surface colour behind them, as seen through a fading page and in the strip that a sliding
    // page has not yet covered (at the first frames of a slide the page coming in has moved less than the
    // page it covers): black there flashed as a dark strip.
    background: Rectangle {
        color: MaterialDefaults.surface
    }

    // The page coming to the top, and the page it covers or that leaves it.
    pushEnter: Enter {}
    pushExit: Cover {}
    replaceEnter: Enter {}
    replaceExit: Cover {}
    popEnter: Motion {
        fromX: root.endSide * root.width
        xMs: 200
        linear: true
    }
    popExit: Motion {
        fromX: 0
        toX: root.slides ? root.endSide * root.width : 0
        xMs: root.slides ? 300 : 0
        toOpacity: root.slides ? 1 : 0
        opacityMs: root.motion === "tab" ? 500 : 0
    }

    QtObject {
        id: held

        // The entries held, bottom first, made or not.
        property var entries: []
    }

    // An entry's place on the stack; it makes the entry's page the first time it comes to the top.
    Component {
        id: holder

        FocusScope {
            id: place

            property var entry
            property Item content: null
            // Its entry was taken off while it was the top page: it is reported once the page has gone.
            property bool releasedOnRemoval: false
            readonly property bool onTop: place.T.StackView.status === T.StackView.Activating
                                          || place.T.StackView.status === T.StackView.Active

            function make() {
                if (place.onTop && !place.content)
                    place.content = root.page.createObject(place, {
                                                               "entry": place.entry,
                                                               "width": Qt.binding(() => place.width),
                                                               "height": Qt.binding(() => place.height),
                                                               "focus": true
                                                           })
            }

            onOnTopChanged: place.make()
            Component.onCompleted: place.make()
            T.StackView.onRemoved: {
                if (place.releasedOnRemoval)
                    root.removed(place.entry)
            }
        }
    }

    // A motion of a page: its x position and its opacity from, to and over how many milliseconds, on the
    // standard curve or a linear one. Both end where the page comes to rest.
    component Motion: Transition {
        id: motion

        property real fromX: 0
        property real toX: 0
        property int xMs: 0
        property real fromOpacity: 1
        property real toOpacity: 1
        property int opacityMs: 0
        property bool linear: false

        NumberAnimation {
            property: "opacity"
            from: motion.fromOpacity
            to: motion.toOpacity
            duration: motion.opacityMs
            easing.type: Easing.BezierSpline
            easing.bezierCurve: motion.linear ? root.linearCurve : root.standardCurve
        }

        NumberAnimation {
            property: "x"
            from: motion.fromX
            to: motion.toX
            duration: motion.xMs
            easing.type: Easing.BezierSpline
            easing.bezierCurve: motion.linear ? root.linearCurve : root.standardCurve
        }
    }

    // The page a push or a replace brings: it slides in from the end edge, or fades in.
    component Enter: Motion {
        fromX: root.slides ? root.endSide * root.width : 0
        xMs: root.slides ? 300 : 0
        fromOpacity: root.slides ? 1 : 0
        opacityMs: root.slides ? 0 : 500
    }

    // The page a push or a replace covers slides three tenths of the width towards the start.
    component Cover: Motion {
        toX: -root.endSide * Math.trunc(root.width * 0.3)
        xMs: 200
        linear: true
    }
}
