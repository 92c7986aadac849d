import QtQuick
import Tallyvane

// The snackbar host of a screen: shows its queued messages one at a time at its bottom, each for its
// duration ("Short" 4 s, "Long" 10 s, "Indefinite" until dismissed or its action is taken).
Item {
    id: root

    property var queue: []
    property var current: null

    signal actionPerformed(string message)
    signal dismissed(string message)

    function showSnackbar(message, actionLabel, duration) {
        root.queue = root.queue.concat([{
                                            "message": message,
                                            "actionLabel": actionLabel ?? "",
                                            "duration": duration ?? "Short"
                                        }])
        if (root.current === null)
            root.next()
    }

    function dismiss() {
        if (root.current === null)
            return
        const message = root.current.message
        root.next()
        root.dismissed(message)
    }

    function next() {
        root.current = root.queue.length > 0 ? root.queue[0] : null
        root.queue = root.queue.slice(1)
        timer.restart()
    }

    Timer {
        id: timer

        interval: root.current && root.current.duration === "Long" ? 10000 : 4000
        running: root.current !== null && root.current.duration !== "Indefinite"
        onTriggered: root.dismiss()
    }

    // The bar is made only while a message shows.
    Loader {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        active: root.current !== null

        sourceComponent: Rectangle {
            height: Math.max(48, message.implicitHeight + 2 * 14)
            radius: 4
            color: MaterialDefaults.inverseSurface

            Text {
                id: message

                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: action.visible ? action.left : parent.right
                anchors.rightMargin: action.visible ? 8 : 16
                anchors.verticalCenter: parent.verticalCenter
                text: root.current ? root.current.message : ""
                color: MaterialDefaults.contentOnInverseSurface
                font.pixelSize: MaterialDefaults.bodyMedium
                wrapMode: Text.Wrap
            }

            TextButton {
                id: action

                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                visible: root.current !== null && root.current.actionLabel.length > 0
                text: root.current ? root.current.actionLabel : ""
                contentColor: MaterialDefaults.inversePrimary
                onClicked: {
                    const taken = root.current.message
                    root.next()
                    root.actionPerformed(taken)
                }
            }
        }
    }
}
