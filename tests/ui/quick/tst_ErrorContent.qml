import QtQuick
import QtTest
import Tallyvane

// The scene the objects under test are made in: a TestCase itself is never visible.
Item {
    id: scene

    width: 400
    height: 600

    TestCase {
        id: testCase

        name: "ErrorContent"
        when: windowShown

        Component {
            id: errorContent

            ErrorContent {
                width: 400
                height: 600
            }
        }

        function refreshButton(content) {
            return findChild(content, "refreshButton")
        }

        function test_withoutARetryActionThereIsNoButton() {
            const content = createTemporaryObject(errorContent, scene, {
                                                      "message": "It broke"
                                                  })
            verify(refreshButton(content) !== null)
            compare(refreshButton(content).visible, false)
        }

        function test_aRetryActionBringsTheRefreshButton() {
            let retried = 0
            const content = createTemporaryObject(errorContent, scene, {
                                                      "retryAction": () => retried++
                                                  })
            const button = refreshButton(content)
            verify(button.visible)
            compare(button.text, Strings.texts.refresh_page)
            mouseClick(button)
            compare(retried, 1)
        }

        function test_anAbsentMessageShowsTheUnknownErrorAndAnEmptyOneStaysEmpty() {
            const absent = createTemporaryObject(errorContent, scene)
            compare(findChild(absent, "errorMessage").text, Strings.texts.an_unknown_error_occurred)
            const empty = createTemporaryObject(errorContent, scene, {
                                                    "message": ""
                                                })
            compare(findChild(empty, "errorMessage").text, "")
        }

        function test_aLongMessageIsCappedAt200AndScrolls() {
            const content = createTemporaryObject(errorContent, scene, {
                                                      "message": "A line of the message. ".repeat(80)
                                                  })
            const box = findChild(content, "errorMessageBox")
            compare(box.height, 200)
            verify(findChild(content, "errorMessageScroll").contentHeight > 200)
        }
    }
}
