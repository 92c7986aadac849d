import QtQuick
import QtTest
import Tallyvane
import Tallyvane.Testing

// The request screens with real view models (see RequestScreensQuickTest.cpp): the list holds p-1 "Agua"
// ("Water"), p-2 "Extra napkins" (acknowledged) and p-3, a dine-in request.
Item {
    id: scene

    width: 800
    height: 600

    TestCase {
        id: testCase

        name: "RequestScreens"
        when: windowShown

        // The pages as the app serves them.
        readonly property Component listPage: Qt.createComponent("qrc:/qt/qml/Tallyvane/screens/PendingTasksView.qml")
        readonly property Component detailPage: Qt.createComponent("qrc:/qt/qml/Tallyvane/screens/PendingTaskView.qml")

        // The shown items named `name` under `item`, in tree order.
        function shown(item, name) {
            let found = []
            if (!item || !item.visible)
                return found
            if (item.objectName === name)
                found.push(item)
            for (let i = 0; i < item.children.length; ++i)
                found = found.concat(shown(item.children[i], name))
            return found
        }

        // A shown text item with exactly this text, dialogs included.
        function showsText(text) {
            const look = item => {
                if (!item || !item.visible)
                    return false
                if (item.text === text && item.width > 0)
                    return true
                for (let i = 0; i < item.children.length; ++i) {
                    if (look(item.children[i]))
                        return true
                }
                return false
            }
            return look(scene.Window.contentItem)
        }

        function init() {
            RequestScreensProbe.backToList()
        }

        function test_aCardTapOpensItsRequestAndItsCancelButtonOnlyAsks() {
            const page = createTemporaryObject(testCase.listPage, scene, {
                                                   "width": scene.width,
                                                   "height": scene.height,
                                                   "vm": RequestScreensProbe.listAdapter
                                               })
            waitForRendering(page)
            tryVerify(() => shown(page, "pendingTaskCard").length === 3)
            const cards = shown(page, "pendingTaskCard")
            mouseClick(shown(cards[1], "cancelButton")[0])
            compare(RequestScreensProbe.currentRoute(),
                    "com.velmora.userapp.views.home.pendingTasks.PendingTasksView")
            tryVerify(() => page.vmState.showDeleteAlert === true)
            compare(page.vmState.taskToDeleteDescription, "Extra napkins")
            tryVerify(() => showsText("Are you sure you want to delete Extra napkins?"))
            page.vm.dismissAlerts()
            tryVerify(() => !showsText("Are you sure you want to delete Extra napkins?"))

            mouseClick(cards[1], 60, cards[1].height / 2)
            compare(RequestScreensProbe.currentRoute(), "PendingTaskView(pendingTaskId=p-2)")
            compare(RequestScreensProbe.sentOfType("DeletePendingTask"), 0)
        }

        // Last of the cases (they run in name order): the confirmed cancel takes its request off the list.
        function test_whenTheCancelIsConfirmedTheRequestIsDeleted() {
            const page = createTemporaryObject(testCase.listPage, scene, {
                                                   "width": scene.width,
                                                   "height": scene.height,
                                                   "vm": RequestScreensProbe.listAdapter
                                               })
            waitForRendering(page)
            tryVerify(() => shown(page, "pendingTaskCard").length === 3)
            const sentBefore = RequestScreensProbe.sentOfType("DeletePendingTask")
            mouseClick(shown(shown(page, "pendingTaskCard")[0], "cancelButton")[0])
            tryVerify(() => showsText("Are you sure you want to delete Agua (Water)?"))
            const confirm = shown(scene.Window.contentItem, "confirmButton")
            compare(confirm.length, 1)
            mouseClick(confirm[0])
            tryVerify(() => RequestScreensProbe.sentOfType("DeletePendingTask") === sentBefore + 1)
            tryVerify(() => shown(page, "pendingTaskCard").length === 2)
            tryVerify(() => !showsText("Are you sure you want to delete Agua (Water)?"))
        }

        function test_theFollowUpConfirmationOfABlankTitleReadsNull() {
            const page = createTemporaryObject(testCase.detailPage, scene, {
                                                   "width": scene.width,
                                                   "height": scene.height,
                                                   "vm": RequestScreensProbe.detailAdapter("p-3", true)
                                               })
            waitForRendering(page)
            const special = shown(page, "specialActionButton")
            compare(special.length, 1)
            mouseClick(special[0])
            // The seating asks for the table first, as the picker does on a tap.
            tryVerify(() => page.vmState.locations.length === 2)
            page.vm.dismissAlerts()
            page.vm.onLocationSelected("Table 1")
            tryVerify(() => page.vmState.showConfirmSendRequestAlert === true)
            tryVerify(() => showsText("Confirm action: <null>"))
            page.vm.dismissAlerts()
        }

        function test_anAcknowledgedRequestCannotBeAcknowledgedAgain() {
            const page = createTemporaryObject(testCase.detailPage, scene, {
                                                   "width": scene.width,
                                                   "height": scene.height,
                                                   "vm": RequestScreensProbe.detailAdapter("p-2", false)
                                               })
            waitForRendering(page)
            const button = shown(page, "acknowledgeButton")[0]
            verify(!button.enabled)
            compare(button.glyph, Icons.check)
            compare(button.text, "Acknowledged")
            mouseClick(button)
            compare(RequestScreensProbe.sentOfType("AcknowledgePendingTask"), 0)
            compare(page.vmState.processingAcknowledge, false)
            verify(shown(page, "acknowledgeAndDeleteButton")[0].enabled)

            const open = createTemporaryObject(testCase.detailPage, scene, {
                                                   "width": scene.width,
                                                   "height": scene.height,
                                                   "vm": RequestScreensProbe.detailAdapter("p-1", false)
                                               })
            const usable = shown(open, "acknowledgeButton")[0]
            verify(usable.enabled)
            compare(usable.glyph, "")
            compare(usable.text, "Acknowledge")
        }
    }
}
