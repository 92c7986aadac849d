import QtQuick
import Tallyvane

// Draws toasts: each text handed to `show` (or sent by `source`'s toast signal with this `type`) appears at
// the bottom centre of the window, 14 sp on white in the type's colour, and fades out over 5 s for "Error"
// and 3 s for the other types. Toasts are independent: a new one is drawn over one still fading, no queue.
// When and which texts come is the core's business (debounce, started screens only).
Item {
    id: root

    // "Error", "Success", "Info" or "Warn".
    property string type: "Error"
    // An adapter with a `toast(type, text)` signal, or null.
    property QtObject source: null
    // Where the toasts are drawn; null: the window's toast layer (the shell's, above the dialogs and their
    // dimming), or else the window's content, where a toast stands above the dialogs' overlay by its own z.
    property Item toastLayer: null
    // The toasts this item has made that may still show (a gone one reads as null).
    property var shownToasts: []
    readonly property var colors: ({
                                       "Error": Theme.Red,
                                       "Success": Theme.DarkGreen,
                                       "Info": Theme.BluePurple,
                                       "Warn": Theme.Yellow
                                   })

    function show(text) {
        const window = root.Window.window
        const shell = window as AppShell
        const layer = root.toastLayer ?? (shell ? shell.toastLayer : (window ? window.contentItem : root.parent))
        const made = toast.createObject(layer, {
                                            "text": text,
                                            "textColor": root.colors[root.type] ?? Theme.Red,
                                            "duration": root.type === "Error" ? 5000 : 3000
                                        })
        root.shownToasts = root.shownToasts.concat([made])
    }

    // Takes away at once the toasts this item shows, when what they speak of has gone from the screen.
    function clear() {
        for (const made of root.shownToasts) {
            if (made)
                made.destroy()
        }
        root.shownToasts = []
    }

    Connections {
        function onToast(type, text) {
            if (type === root.type)
                root.show(text)
        }

        target: root.source
        ignoreUnknownSignals: true
    }

    Component {
        id: toast

        Rectangle {
            id: shown

            property alias text: label.text
            property alias textColor: label.color
            property int duration

            objectName: "toast"
            // Above the toolkit's overlay of dialogs (z 1000001) among the window content's children.
            z: 1000002
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 64
            width: Math.min(label.implicitWidth, parent.width - 48)
            height: label.implicitHeight
            radius: 8
            color: "white"
            border.width: 1
            border.color: MaterialDefaults.outlineVariant

            Text {
                id: label

                width: parent.width
                padding: 12
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            NumberAnimation on opacity {
                objectName: "fade"
                from: 1
                to: 0
                duration: shown.duration
                easing.type: Easing.InQuad
                onFinished: {
                    root.shownToasts = root.shownToasts.filter(made => made && made !== shown)
                    shown.destroy()
                }
            }
        }
    }
}
