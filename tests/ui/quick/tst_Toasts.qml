import QtQuick
import QtTest
import Tallyvane

// The scene the objects under test are made in: a TestCase itself is never visible.
Item {
    id: scene

    width: 400
    height: 400

    TestCase {
        id: testCase

        name: "BetterToast"
        when: windowShown

        Component {
            id: toasts

            BetterToast {}
        }

        function shownToasts() {
            const items = scene.Window.window.contentItem.children
            const found = []
            for (let i = 0; i < items.length; ++i) {
                if (items[i].objectName === "toast")
                    found.push(items[i])
            }
            return found
        }

        function cleanup() {
            for (const toast of shownToasts())
                toast.destroy()
            wait(0)
        }

        function test_eachTypeHasItsColourAndLength_data() {
            return [{
                        "tag": "Error",
                        "color": Theme.Red,
                        "duration": 5000
                    }, {
                        "tag": "Success",
                        "color": Theme.DarkGreen,
                        "duration": 3000
                    }, {
                        "tag": "Info",
                        "color": Theme.BluePurple,
                        "duration": 3000
                    }, {
                        "tag": "Warn",
                        "color": Theme.Yellow,
                        "duration": 3000
                    }]
        }

        function test_eachTypeHasItsColourAndLength(data) {
            const feed = createTemporaryObject(toasts, scene, {
                                                   "type": data.tag
                                               })
            feed.show("Saved")
            const shown = shownToasts()
            compare(shown.length, 1)
            compare(shown[0].text, "Saved")
            compare(shown[0].textColor, data.color)
            compare(shown[0].duration, data.duration)
            compare(shown[0].color, "#ffffff")
        }

        function test_toastsAreIndependentWithoutAQueue() {
            const feed = createTemporaryObject(toasts, scene)
            feed.show("first")
            feed.show("")
            const shown = shownToasts()
            compare(shown.length, 2)
            compare(shown[1].text, "")
            verify(shown[0].opacity > 0)
        }

        // The adapter's toast signal reaches the toasts of its type only.
        function test_aSourceSignalShowsOnlyItsType() {
            const source = createTemporaryObject(sourceComponent, scene)
            createTemporaryObject(toasts, scene, {
                                      "source": source,
                                      "type": "Success"
                                  })
            source.toast("Error", "not mine")
            source.toast("Success", "mine")
            const shown = shownToasts()
            compare(shown.length, 1)
            compare(shown[0].text, "mine")
        }

        Component {
            id: sourceComponent

            QtObject {
                signal toast(string type, string text)
            }
        }
    }
}
