import QtQuick
import QtTest
import Tallyvane
import TallyvaneTest

// The manual code page with a composing input method and the keyboard: what the field keeps, where the
// cursor stays, and what the three buttons report.
Item {
    id: root

    property int tapsBeneath: 0

    width: 400
    height: 600

    MouseArea {
        anchors.fill: parent
        onClicked: root.tapsBeneath++
    }

    ManualCodeEntryView {
        id: page

        anchors.fill: parent
    }

    SignalSpy {
        id: cancelSpy

        target: page
        signalName: "cancel"
    }

    SignalSpy {
        id: submitSpy

        target: page
        signalName: "submit"
    }

    SignalSpy {
        id: closeSpy

        target: page
        signalName: "close"
    }

    TestCase {
        name: "ManualCodeEntry"
        when: windowShown

        function findChild(item, name) {
            if (item.objectName === name)
                return item;
            for (let i = 0; i < item.children.length; ++i) {
                const found = findChild(item.children[i], name);
                if (found)
                    return found;
            }
            return null;
        }

        function type(text) {
            for (const ch of text)
                keyClick(ch === " " ? Qt.Key_Space : ch);
        }

        function init() {
            page.clear();
            page.field.forceActiveFocus();
            cancelSpy.clear();
            submitSpy.clear();
            closeSpy.clear();
            root.tapsBeneath = 0;
        }

        function test_preeditStaysUnfilteredUntilCommitted() {
            TestInputMethod.preedit(page.field, "ab c");
            compare(page.field.text, "");
            compare(page.field.preeditText, "ab c");
            compare(page.field.displayText, "ab c");
            TestInputMethod.preedit(page.field, "ab cé");
            compare(page.field.preeditText, "ab cé");
            compare(page.field.text, "");
            TestInputMethod.commit(page.field, "ab cé");
            compare(page.field.preeditText, "");
            compare(page.field.text, "ABCÉ");
            compare(page.field.cursorPosition, 4);
        }

        function test_preeditAfterCommittedTextLeavesThatTextAlone() {
            type("x1");
            TestInputMethod.preedit(page.field, "- y");
            compare(page.field.text, "X1");
            compare(page.field.displayText, "X1- y");
            TestInputMethod.commit(page.field, "- y");
            compare(page.field.text, "X1Y");
        }

        function test_typingKeepsLettersAndDigitsUpperCased() {
            type("ab-c 1");
            compare(page.field.text, "ABC1");
            verify(findChild(page, "submitButton").enabled);
        }

        function test_typedSpaceLeavesTheCursorAfterTheThird() {
            type("abcd");
            page.field.cursorPosition = 2;
            keyClick(Qt.Key_Space);
            compare(page.field.text, "ABCD");
            compare(page.field.cursorPosition, 3);
        }

        function test_aLetterTypedPastThirtyIsCut() {
            type("abcdefghij0123456789klmnopqrst");
            compare(page.field.length, 30);
            type("u");
            compare(page.field.text, "ABCDEFGHIJ0123456789KLMNOPQRST");
        }

        function test_onlyPunctuationLeavesSubmitDisabled() {
            type(" -.,");
            compare(page.field.text, "");
            verify(!findChild(page, "submitButton").enabled);
        }

        function test_submitHandsTheShownTextOnceAndEmptiesTheField() {
            type("ab12");
            mouseClick(findChild(page, "submitButton"));
            compare(submitSpy.count, 1);
            compare(submitSpy.signalArguments[0][0], "AB12");
            compare(page.field.text, "");
            verify(!findChild(page, "submitButton").enabled);
        }

        function test_cancelEmptiesTheField() {
            type("ab12");
            mouseClick(findChild(page, "cancelButton"));
            compare(cancelSpy.count, 1);
            compare(submitSpy.count, 0);
            compare(page.field.text, "");
        }

        function test_closeKeepsTheText() {
            type("ab12");
            mouseClick(findChild(page, "manualCloseButton"));
            compare(closeSpy.count, 1);
            compare(page.field.text, "AB12");
        }

        function test_tapsOnThePageReachNothingBeneath() {
            mouseClick(page, 10, page.height - 10);
            mouseClick(findChild(page, "manualTitle"));
            compare(root.tapsBeneath, 0);
            compare(cancelSpy.count + submitSpy.count + closeSpy.count, 0);
        }
    }
}
