import QtQuick
import QtQuick.Controls
import Tallyvane

// Everything the detail screen shows of one pending request, drawn from the screen's state record
// (`taskState`): the robot, time, type and location lines, the customer block, the texts in the chosen
// form and the action buttons. The buttons only report; what follows is the screen's business.
Column {
    id: root

    property var taskState: ({})
    readonly property var detail: root.taskState.detail ?? ({})
    readonly property var task: root.taskState.pendingTask ?? ({})
    readonly property string mode: root.taskState.translationMode ?? ""
    // The forms of TranslationMode, in the order of the segment labels.
    readonly property var modes: ["STAFF", "ENGLISH", "TRANSLATED"]

    signal repeatClicked
    signal specialActionClicked
    signal takeActionClicked
    signal acknowledgeClicked
    signal acknowledgeAndDeleteClicked
    signal copyNameClicked
    signal translationModeSelected(string mode)

    function line(key, argument) {
        return Strings.format(Strings.texts[key] ?? "", [argument])
    }

    spacing: Theme.ItemTopBottomSpacing

    Column {
        width: parent.width
        spacing: 5

        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: root.detail.robotName ?? ""
        }

        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: root.detail.timeText ?? ""
        }

        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: root.line("type", root.detail.typeLabel ?? "")
        }

        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: root.line("location_and_location_name", root.detail.locationName ?? "")
        }

        Label {
            width: parent.width
            visible: (root.detail.lastKnownLocationName ?? null) !== null
            wrapMode: Text.Wrap
            text: visible ? root.line("last_known_location", root.detail.lastKnownLocationName) : ""
        }

        Label {
            width: parent.width
            visible: (root.detail.targetLocationName ?? null) !== null
            wrapMode: Text.Wrap
            text: visible ? root.line("robot_was_heading_to_location", root.detail.targetLocationName) : ""
        }

        Label {
            width: parent.width
            visible: (root.detail.routeName ?? null) !== null
            wrapMode: Text.Wrap
            text: visible ? root.line("route_and_route_name", root.detail.routeName) : ""
        }

        Label {
            width: parent.width
            visible: (root.detail.actionIntent ?? null) !== null
            wrapMode: Text.Wrap
            text: visible ? root.line("action_intent", root.detail.actionIntent) : ""
        }
    }

    Column {
        width: parent.width
        spacing: 5

        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: Strings.texts["request"] ?? ""
            font.pixelSize: MaterialDefaults.titleLarge
        }

        TranslationUnavailableWarnBox {
            objectName: "translationWarning"
            translatorName: root.detail.translationDisabledBy ?? null
        }

        Label {
            width: parent.width
            visible: (root.detail.customerDescription ?? null) !== null
            wrapMode: Text.Wrap
            text: Strings.texts["customer_info"] ?? ""
            font.pixelSize: MaterialDefaults.titleMedium
        }

        // The customer lines, and the copy button at the end of the row, beside their first line whatever
        // the width.
        Item {
            visible: (root.detail.customerDescription ?? null) !== null
            width: parent.width
            height: Math.max(customerText.height, copyButton.visible ? copyButton.height : 0)

            Label {
                id: customerText

                anchors.left: parent.left
                anchors.right: copyButton.visible ? copyButton.left : parent.right
                anchors.rightMargin: copyButton.visible ? Theme.LargeItemStartEndSpacing : 0
                wrapMode: Text.Wrap
                text: root.detail.customerDescription ?? ""
            }

            // In a colour of its own: a grey button reads as a disabled one.
            ButtonWithIcon {
                id: copyButton

                objectName: "copyNameButton"
                anchors.right: parent.right
                anchors.top: parent.top
                visible: (root.detail.customerName ?? null) !== null
                glyph: Icons.contentCopy
                text: Strings.texts["copy_name"] ?? ""
                color: Theme.SkyBlue
                onClicked: root.copyNameClicked()
            }
        }

        SegmentedButtonRow {
            objectName: "translationModes"
            width: parent.width
            showCheck: false
            model: root.detail.translationModeLabels ?? []
            currentIndex: root.modes.indexOf(root.mode)
            onActivated: index => root.translationModeSelected(root.modes[index])
        }

        RequestTexts {
            visible: root.mode === "STAFF"
            splitBill: root.detail.staffSplitBill ?? null
            summary: root.taskState.staffTranslatedSummary ?? ""
            nonOrderableItems: root.taskState.staffTranslatedNonOrderableItemsText ?? null
            orderableItems: root.taskState.staffTranslatedOrderableItemsText ?? null
        }

        RequestTexts {
            visible: root.mode === "ENGLISH"
            splitBill: root.detail.englishSplitBill ?? null
            summary: root.taskState.englishTranslatedSummary ?? ""
            nonOrderableItems: root.taskState.englishTranslatedNonOrderableItemsText ?? null
            orderableItems: root.taskState.englishTranslatedOrderableItemsText ?? null
        }

        RequestTexts {
            visible: root.mode === "TRANSLATED" && !root.taskState.loadingTranslation
            splitBill: root.taskState.localTranslatedSplitBill ?? null
            summary: root.taskState.localTranslatedSummary ?? ""
            nonOrderableItems: root.taskState.localTranslatedNonOrderableItemsText ?? null
            orderableItems: root.taskState.localTranslatedOrderableItemsText ?? null
        }

        Item {
            objectName: "translationLoading"
            visible: root.mode === "TRANSLATED" && root.taskState.loadingTranslation === true
            width: parent.width
            height: Theme.ItemTopBottomSpacing + spinner.height

            LoadingIcon {
                id: spinner

                y: Theme.ItemTopBottomSpacing
                anchors.horizontalCenter: parent.horizontalCenter
                iconSize: "MEDIUM"
            }
        }
    }

    Item {
        width: parent.width
        height: 0
    }

    ActionButton {
        objectName: "repeatButton"
        visible: root.detail.showRepeatAction === true
        glyph: Icons.replay
        text: Strings.texts["repeat_action"] ?? ""
        isLoading: root.taskState.processingRepeatAction === true
        color: Theme.DarkGreen
        onClicked: root.repeatClicked()
    }

    ActionButton {
        objectName: "specialActionButton"
        visible: root.detail.showSpecialAction === true
        glyph: Icons.rocketLaunch
        text: root.taskState.specialActionTitle ?? ""
        isLoading: root.taskState.processingSpecialAction === true
        color: Theme.DarkGreen
        onClicked: root.specialActionClicked()
    }

    ActionButton {
        objectName: "takeActionButton"
        visible: root.detail.showTakeAction === true
        glyph: Icons.rocketLaunch
        text: Strings.texts[root.detail.takeOtherAction ? "take_other_action" : "take_action"] ?? ""
        onClicked: root.takeActionClicked()
    }

    ActionButton {
        objectName: "acknowledgeButton"
        glyph: root.task.acknowledged ? Icons.check : ""
        text: Strings.texts[root.task.acknowledged ? "acknowledged" : "acknowledge"] ?? ""
        enabled: !root.task.acknowledged
        isLoading: root.taskState.processingAcknowledge === true
        color: Theme.SwampBlue
        onClicked: root.acknowledgeClicked()
    }

    ActionButton {
        objectName: "acknowledgeAndDeleteButton"
        glyph: Icons.deleteForever
        text: Strings.texts["acknowledge_and_delete"] ?? ""
        color: Theme.Red
        onClicked: root.acknowledgeAndDeleteClicked()
    }
}
