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

        name: "InfoBox"
        when: windowShown

        Component {
            id: plainBox

            InfoBox {
                text: "Connect a printer first"
            }
        }

        Component {
            id: connectionHint

            InlineIconText {}
        }

        Component {
            id: taskList

            RobotTasksReorderableList {
                width: scene.width
                height: scene.height
                infoTxt: "Wait location: Bar"
            }
        }

        // The shown texts below `item`: a text is an item with a text, a colour and a wrap mode.
        function shownTexts(item) {
            let found = []
            if (!item.visible)
                return found
            if (typeof item.text === "string" && item.text.length > 0 && item.color !== undefined
                    && item.wrapMode !== undefined)
                found.push(item)
            for (let i = 0; i < item.children.length; ++i)
                found = found.concat(shownTexts(item.children[i]))
            return found
        }

        // Every text the app's boxes show without a colour of their own is sky blue.
        function test_theTextInABoxIsSkyBlue_data() {
            return [{"tag": "text", "component": plainBox, "box": ""},
                    {"tag": "connectionHint", "component": connectionHint, "box": ""},
                    {"tag": "robotTaskHint", "component": taskList, "box": "infoBox"}]
        }

        function test_theTextInABoxIsSkyBlue(data) {
            const made = createTemporaryObject(data.component, scene, {"width": scene.width})
            const box = data.box.length > 0 ? findChild(made, data.box) : made
            verify(box !== null)
            waitForRendering(box)
            const texts = shownTexts(box)
            verify(texts.length > 0)
            for (const text of texts)
                compare(text.color, Theme.SkyBlue, text.text)
        }
    }
}
