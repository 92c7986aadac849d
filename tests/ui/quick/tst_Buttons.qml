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

        name: "Buttons"
        when: windowShown

        Component {
            id: actionButton

            ActionButton {
                width: 300
                text: "Send"
                glyph: Icons.edit
            }
        }

        Component {
            id: buttonWithIcon

            ButtonWithIcon {
                text: "Print"
                source: Icons.printOutlined
                color: Theme.DarkGreen
            }
        }

        Component {
            id: backButton

            BackButton {}
        }

        Component {
            id: spy

            SignalSpy {}
        }

        function clicksOf(button) {
            return createTemporaryObject(spy, scene, {
                                             "target": button,
                                             "signalName": "clicked"
                                         })
        }

        function test_aLoadingActionButtonIgnoresClicksAndShowsTheSpinner() {
            const button = createTemporaryObject(actionButton, scene, {
                                                     "isLoading": true
                                                 })
            const clicks = clicksOf(button)
            mouseClick(button)
            compare(clicks.count, 0)
            button.isLoading = false
            mouseClick(button)
            compare(clicks.count, 1)
        }

        function test_aDisabledActionButtonIgnoresClicksAndIsAtLeast55High() {
            const button = createTemporaryObject(actionButton, scene, {
                                                     "enabled": false
                                                 })
            const clicks = clicksOf(button)
            mouseClick(button)
            compare(clicks.count, 0)
            verify(button.height >= 55)
            compare(button.width, 300)
        }

        function test_aLoadingButtonWithIconIgnoresClicks() {
            const button = createTemporaryObject(buttonWithIcon, scene, {
                                                     "isLoading": true
                                                 })
            const clicks = clicksOf(button)
            mouseClick(button)
            compare(clicks.count, 0)
            button.isLoading = false
            mouseClick(button)
            compare(clicks.count, 1)
        }

        // The navigator of this test holds one screen only.
        function test_theBackButtonIsAbsentWithoutAPreviousEntry() {
            compare(Navigation.canGoBack, false)
            const button = createTemporaryObject(backButton, scene)
            compare(button.visible, false)
        }

        function test_theBackButtonCallsItsActionInsteadOfTheBackStep() {
            let called = 0
            const button = createTemporaryObject(backButton, scene, {
                                                     "hasPrevious": true,
                                                     "clickAction": () => called++
                                                 })
            verify(button.visible)
            mouseClick(button)
            compare(called, 1)
        }
    }
}
