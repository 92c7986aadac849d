import QtQuick
import QtTest
import Tallyvane

// The scene the objects under test are made in: a TestCase itself is never visible.
Item {
    id: scene

    width: 800
    height: 600

    TestCase {
        name: "LazyDialog"
        when: windowShown

        Component {
            id: dialogSlot

            LazyDialog {
                id: slot

                // How often the dialog saw its `show` turn true.
                property int openings: 0

                sourceComponent: AlertFrame {
                    property string typed

                    show: slot.shown
                    title: "Sample"
                    onShowChanged: {
                        if (show)
                            slot.openings += 1
                    }
                }
            }
        }

        function test_nothingIsMadeBeforeTheFirstOpening() {
            const slot = createTemporaryObject(dialogSlot, scene)
            compare(slot.item, null)
            compare(slot.shown, false)
            slot.show = false
            compare(slot.item, null)
        }

        function test_theFirstOpeningMakesTheDialogAndOpensIt_data() {
            return [{
                        "tag": "shown later",
                        "atStart": false
                    }, {
                        "tag": "shown from the start",
                        "atStart": true
                    }]
        }

        function test_theFirstOpeningMakesTheDialogAndOpensIt(data) {
            const slot = createTemporaryObject(dialogSlot, scene, {
                                                   "show": data.atStart
                                               })
            if (!data.atStart)
                slot.show = true
            verify(slot.item !== null)
            verify(slot.item.visible)
            compare(slot.openings, 1, "the first opening reaches the dialog as a change of show")
        }

        function test_aHiddenDialogIsKeptWithItsInput() {
            const slot = createTemporaryObject(dialogSlot, scene, {
                                                   "show": true
                                               })
            const made = slot.item
            made.typed = "Ana"
            slot.show = false
            compare(slot.item, made)
            verify(!made.visible)
            slot.show = true
            compare(slot.item, made)
            verify(made.visible)
            compare(made.typed, "Ana")
            compare(slot.openings, 2)
        }
    }
}
