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

        Component {
            id: filledButton

            FilledButton {
                width: 200
                text: "Send"
            }
        }

        Component {
            id: ownContent

            TextButton {
                text: "Keep"

                contentItem: Text {
                    text: "Keep"
                }
            }
        }

        Component {
            id: stateSwitch

            StateSwitch {}
        }

        Component {
            id: segments

            SegmentedButtonRow {
                width: 300
                model: ["One", "Two", "Three"]
                currentIndex: 0
            }
        }

        Component {
            id: iconButton

            IconButton {
                glyph: Icons.edit
            }
        }

        Component {
            id: outlinedButton

            OutlinedButton {
                text: "Later"
            }
        }

        Component {
            id: clickableCard

            Card {
                width: 200
                height: 80
                clickable: true
            }
        }

        // Controls as a screen lays them out: Tab takes them in reading order, passing over a card that
        // cannot be clicked.
        Component {
            id: form

            Column {
                TextButton {
                    objectName: "first"
                    text: "One"
                }

                Row {
                    IconButton {
                        objectName: "second"
                        glyph: Icons.edit
                    }

                    StateSwitch {
                        objectName: "third"
                    }
                }

                Card {
                    width: 200
                    height: 40
                }

                Card {
                    objectName: "fourth"
                    width: 200
                    height: 40
                    clickable: true
                }

                OutlinedButton {
                    objectName: "fifth"
                    text: "Two"
                }
            }
        }

        Component {
            id: requestCard

            PendingTaskComposable {
                width: 400
                description: "Water for table 2"
                timeText: "10:00"
            }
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

        // Where the press is released decides the click; a disabled button takes none.
        function test_aPressReleasedOnTheButtonClicksIt_data() {
            return [{
                        "tag": "released inside",
                        "path": [[20, 20]],
                        "enabled": true,
                        "clicks": 1
                    }, {
                        "tag": "released outside",
                        "path": [[20, 20], [250, 20]],
                        "enabled": true,
                        "clicks": 0
                    }, {
                        "tag": "dragged out and back",
                        "path": [[20, 20], [250, 20], [30, 20]],
                        "enabled": true,
                        "clicks": 1
                    }, {
                        "tag": "disabled",
                        "path": [[20, 20]],
                        "enabled": false,
                        "clicks": 0
                    }]
        }

        function test_aPressReleasedOnTheButtonClicksIt(data) {
            const button = createTemporaryObject(filledButton, scene, {
                                                     "enabled": data.enabled
                                                 })
            const clicks = clicksOf(button)
            mousePress(button, data.path[0][0], data.path[0][1])
            for (const [x, y] of data.path.slice(1))
                mouseMove(button, x, y)
            const last = data.path[data.path.length - 1]
            mouseRelease(button, last[0], last[1])
            compare(clicks.count, data.clicks)
        }

        function test_aPressShowsTheButtonDownAndTakesTheFocus() {
            const button = createTemporaryObject(filledButton, scene)
            verify(!button.down)
            verify(!button.activeFocus)
            mousePress(button)
            verify(button.pressed)
            verify(button.down)
            verify(button.activeFocus)
            mouseMove(button, button.width + 50, 10)
            verify(!button.down, "not down while the press is outside")
            mouseRelease(button, button.width + 50, 10)
            verify(!button.pressed)
        }

        function test_aFocusedButtonIsClickedByAnActivationKey_data() {
            return [{
                        "tag": "Space",
                        "key": Qt.Key_Space,
                        "clicks": 1
                    }, {
                        "tag": "another key",
                        "key": Qt.Key_A,
                        "clicks": 0
                    }]
        }

        function test_aFocusedButtonIsClickedByAnActivationKey(data) {
            const button = createTemporaryObject(filledButton, scene)
            const clicks = clicksOf(button)
            button.forceActiveFocus()
            keyPress(data.key)
            compare(button.down, data.clicks > 0)
            compare(clicks.count, 0)
            keyRelease(data.key)
            compare(clicks.count, data.clicks)
            verify(!button.down)
        }

        function test_theKeyboardsFocusShowsARingAndAPressDoesNot_data() {
            return [{
                        "tag": "filled",
                        "component": filledButton
                    }, {
                        "tag": "outlined",
                        "component": outlinedButton
                    }, {
                        "tag": "icon",
                        "component": iconButton
                    }, {
                        "tag": "switch",
                        "component": stateSwitch
                    }]
        }

        function test_theKeyboardsFocusShowsARingAndAPressDoesNot(data) {
            const control = createTemporaryObject(data.component, scene)
            const ring = findChild(control, "focusRing")
            verify(ring)
            verify(!ring.visible)
            control.forceActiveFocus(Qt.TabFocusReason)
            verify(ring.visible, "focused by Tab")
            control.focus = false
            verify(!ring.visible)
            mouseClick(control)
            verify(control.activeFocus)
            verify(!ring.visible, "focused by a press")
        }

        function test_aClickableCardTakesTabAndSpace() {
            const card = createTemporaryObject(clickableCard, scene)
            const clicks = clicksOf(card)
            const ring = findChild(card, "focusRing")
            verify(!ring.visible)
            card.forceActiveFocus(Qt.TabFocusReason)
            verify(ring.visible)
            keyClick(Qt.Key_Space)
            compare(clicks.count, 1)
        }

        // A request card and its cancel button are two stops for Tab, each pressed by Space.
        function test_aRequestCardAndItsCancelButtonTakeTabAndSpace() {
            const card = createTemporaryObject(requestCard, scene)
            const opened = createTemporaryObject(spy, scene, {
                                                     "target": card,
                                                     "signalName": "clicked"
                                                 })
            const deleted = createTemporaryObject(spy, scene, {
                                                      "target": card,
                                                      "signalName": "deleteClicked"
                                                  })
            findChild(card, "pendingTaskCard").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            compare(opened.count, 1)
            compare(deleted.count, 0)
            keyClick(Qt.Key_Tab)
            verify(findChild(card, "cancelButton").activeFocus)
            keyClick(Qt.Key_Space)
            compare(deleted.count, 1)
            compare(opened.count, 1)
        }

        function test_tabGoesThroughTheControlsInReadingOrder() {
            const controls = createTemporaryObject(form, scene)
            const first = findChild(controls, "first")
            first.forceActiveFocus(Qt.TabFocusReason)
            const order = [first.Window.activeFocusItem.objectName]
            for (let i = 0; i < 4; ++i) {
                keyClick(Qt.Key_Tab)
                order.push(first.Window.activeFocusItem.objectName)
            }
            compare(order, ["first", "second", "third", "fourth", "fifth"])
            keyClick(Qt.Key_Backtab)
            compare(first.Window.activeFocusItem.objectName, "fourth")
        }

        function test_theContentSitsInsideThePaddingAndTheBackgroundFillsTheButton() {
            const button = createTemporaryObject(filledButton, scene, {
                                                     "leftPadding": 10,
                                                     "rightPadding": 30,
                                                     "topPadding": 4,
                                                     "bottomPadding": 6,
                                                     "height": 50
                                                 })
            const content = button.contentItem
            compare(content.parent, button)
            compare(Qt.rect(content.x, content.y, content.width, content.height), Qt.rect(10, 4, 160, 40))
            compare(button.availableWidth, 160)
            compare(button.background.parent, button)
            compare(Qt.rect(button.background.x, button.background.y, button.background.width,
                            button.background.height), Qt.rect(0, 0, 200, 50))
            verify(button.background.z < 0)
            button.width = 300
            button.topPadding = 0
            compare(Qt.rect(content.x, content.y, content.width, content.height), Qt.rect(10, 0, 260, 44))
            compare(button.background.width, 300)
            compare(button.implicitContentWidth, content.implicitWidth)
        }

        // The text button's own label is not drawn beside a content item its user gives it.
        function test_aContentItemOfItsUserReplacesTheButtonsOwn() {
            const button = createTemporaryObject(ownContent, scene)
            let drawn = 0
            const visit = item => {
                if (item.visible && item.text === "Keep")
                    ++drawn
                for (let i = 0; i < item.children.length; ++i)
                    visit(item.children[i])
            }
            for (let i = 0; i < button.children.length; ++i)
                visit(button.children[i])
            compare(drawn, 1)
            compare(button.contentItem.parent, button)
        }

        // The switch asks for the other state and shows what its owner decides.
        function test_aTapOnTheSwitchAsksForTheOtherStateAndChangesNothing_data() {
            return [{
                        "tag": "on",
                        "checked": true
                    }, {
                        "tag": "off",
                        "checked": false
                    }]
        }

        function test_aTapOnTheSwitchAsksForTheOtherStateAndChangesNothing(data) {
            const theSwitch = createTemporaryObject(stateSwitch, scene, {
                                                        "checked": data.checked
                                                    })
            const asked = createTemporaryObject(spy, scene, {
                                                    "target": theSwitch,
                                                    "signalName": "checkedChangeRequested"
                                                })
            mouseClick(theSwitch)
            compare(asked.count, 1)
            compare(asked.signalArguments[0][0], !data.checked)
            compare(theSwitch.checked, data.checked)
        }

        function test_aTapOnASegmentReportsItsIndexAndLeavesTheSelection() {
            const row = createTemporaryObject(segments, scene)
            const activated = createTemporaryObject(spy, scene, {
                                                        "target": row,
                                                        "signalName": "activated"
                                                    })
            mouseClick(row, 250, row.height / 2)
            compare(activated.count, 1)
            compare(activated.signalArguments[0][0], 2)
            compare(row.currentIndex, 0)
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
