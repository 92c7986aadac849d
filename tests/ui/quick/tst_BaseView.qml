import QtQuick
import QtTest
import Tallyvane

// The scene the objects under test are made in: a TestCase itself is never visible.
Item {
    id: scene

    width: 800
    height: 600

    TestCase {
        id: testCase

        name: "BaseView"
        when: windowShown

        Component {
            id: screen

            BaseView {
                property alias body: body

                width: 800
                height: 600
                title: "Sample"

                Rectangle {
                    id: body

                    property bool built: false

                    anchors.fill: parent
                    color: "green"
                    Component.onCompleted: body.built = true
                }
            }
        }

        // A screen with one text field over part of its body.
        Component {
            id: screenWithField

            BaseView {
                property alias field: field

                width: 800
                height: 600
                title: "Form"

                TextInput {
                    id: field

                    width: 200
                    height: 40
                    text: "typed"
                }
            }
        }

        // A scrolling body with one full-width block.
        Component {
            id: scrollBody

            ScreenScrollView {
                property alias block: block

                height: 400

                Rectangle {
                    id: block

                    width: parent.width
                    height: 100
                }
            }
        }

        Component {
            id: statusRow

            StatusRow {}
        }

        Component {
            id: action

            IconButton {
                glyph: Icons.edit
            }
        }

        function test_theOverlayCoversABodyThatIsBuilt_data() {
            return [{
                        "tag": "Loading",
                        "overlay": true,
                        "spinner": true
                    }, {
                        "tag": "Error",
                        "overlay": true,
                        "spinner": false
                    }, {
                        "tag": "Content",
                        "overlay": false,
                        "spinner": false
                    }]
        }

        function test_theOverlayCoversABodyThatIsBuilt(data) {
            const view = createTemporaryObject(screen, scene, {
                                                   "baseViewState": data.tag
                                               })
            verify(view.body.built)
            const overlay = findChild(view, "overlay")
            compare(overlay.visible, data.overlay)
            compare(findChild(view, "overlaySpinner").visible, data.spinner)
            compare(findChild(view, "overlayError").visible, data.tag === "Error")
            // The overlay lies over the whole body.
            const covered = overlay.mapToItem(view.body, 0, 0)
            compare(covered.x, 0)
            compare(covered.y, 0)
            compare(overlay.width, view.body.width)
            compare(overlay.height, view.body.height)
            verify(overlay.z >= 0)
        }

        function test_aBlankOrAbsentTitleShowsEmpty_data() {
            return [{
                        "tag": "absent",
                        "title": null,
                        "shown": ""
                    }, {
                        "tag": "empty",
                        "title": "",
                        "shown": ""
                    }, {
                        "tag": "spaces",
                        "title": " \u3000 ",
                        "shown": ""
                    }, {
                        "tag": "text",
                        "title": "Robots",
                        "shown": "Robots"
                    }]
        }

        function test_aBlankOrAbsentTitleShowsEmpty(data) {
            const view = createTemporaryObject(screen, scene, {
                                                   "title": data.title
                                               })
            compare(findChild(view, "topBarTitle").text, data.shown)
        }

        // A narrow window keeps the 20 dp sides; a wide one centres the body at the readable width.
        function test_aWideBodyKeepsAReadableWidthCentred_data() {
            return [{
                        "tag": "phone",
                        "width": 480,
                        "blockWidth": 440,
                        "left": 20
                    }, {
                        "tag": "wide window",
                        "width": 1280,
                        "blockWidth": 840,
                        "left": 220
                    }]
        }

        function test_aWideBodyKeepsAReadableWidthCentred(data) {
            const body = createTemporaryObject(scrollBody, scene, {
                                                   "width": data.width
                                               })
            compare(body.block.width, data.blockWidth)
            compare(body.block.mapToItem(body, 0, 0).x, data.left)
        }

        function test_hideBackButtonLeavesNoArrow() {
            const view = createTemporaryObject(screen, scene, {
                                                   "hideBackButton": true
                                               })
            compare(findChild(view, "backButton").visible, false)
        }

        // The divider stands between status items and actions only.
        function test_theDividerShowsOnlyBetweenStatusItemsAndActions_data() {
            return [{
                        "tag": "nothing",
                        "fullScreen": false,
                        "printer": false,
                        "actions": true,
                        "divider": false
                    }, {
                        "tag": "printer and actions",
                        "fullScreen": false,
                        "printer": true,
                        "actions": true,
                        "divider": true
                    }, {
                        "tag": "full screen and actions",
                        "fullScreen": true,
                        "printer": false,
                        "actions": true,
                        "divider": true
                    }, {
                        "tag": "full screen without actions",
                        "fullScreen": true,
                        "printer": true,
                        "actions": false,
                        "divider": false
                    }]
        }

        // A tap on the background takes the focus from the focused field only where the screen asks for it.
        function test_aTapOnTheBackgroundClearsTheFocusOnlyWhenAsked_data() {
            return [{"tag": "clearFocusOnTap", "clears": true}, {"tag": "default", "clears": false}]
        }

        function test_aTapOnTheBackgroundClearsTheFocusOnlyWhenAsked(data) {
            const view = createTemporaryObject(screenWithField, scene, {"clearFocusOnTap": data.clears})
            view.field.forceActiveFocus()
            verify(view.field.activeFocus)
            mouseClick(view, 600, 400)
            compare(view.field.activeFocus, !data.clears)
            compare(view.field.text, "typed")
        }

        function test_theDividerShowsOnlyBetweenStatusItemsAndActions(data) {
            const row = createTemporaryObject(statusRow, scene, {
                                                  "fullScreen": data.fullScreen,
                                                  "printerConnected": data.printer,
                                                  "clock": "10:30"
                                              })
            if (data.actions)
                row.actions = [createTemporaryObject(action, scene)]
            compare(findChild(row, "statusDivider").visible, data.divider)
            compare(findChild(row, "printIcon").visible, data.printer)
            compare(findChild(row, "clock").visible, data.fullScreen)
            // Without actions the row ends 20 dp in from the bar's end.
            compare(row.rightPadding, data.actions ? 0 : Theme.ContainerPaddingNormal)
        }
    }
}
