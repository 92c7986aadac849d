import QtQuick
import Tallyvane

// One back-stack entry's page: loads the destination's screen with its inputs, and takes its back step for
// the shell's back keys: the back action of the screen's frame (its BaseView) when it has one, else the
// navigator's debounced back step, as the frame's back arrow does.
Item {
    id: root

    property var entry
    // The loaded screen's frame, or null while it loads (or for a screen drawn without one).
    property BaseView frame: null

    // The first frame in the screen's item tree, the screen itself included.
    function findFrame(item) {
        if (!item)
            return null;
        if (item.isScreenFrame === true)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = root.findFrame(item.children[i]);
            if (found)
                return found;
        }
        return null;
    }

    function goBack() {
        if (root.frame && root.frame.backAction)
            root.frame.backAction.call(root.frame);
        else
            Navigation.back();
    }

    Loader {
        anchors.fill: parent
        focus: true
        Component.onCompleted: setSource(root.entry.page, root.entry.properties)
        onLoaded: root.frame = root.findFrame(item)
    }
}
