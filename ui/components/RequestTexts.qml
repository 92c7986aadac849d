import QtQuick
import QtQuick.Controls
import Tallyvane

// A request's texts in one form, each under its heading: the bill split, the summary (always, even empty),
// the non-orderable and the orderable items. A null text leaves its block out.
Column {
    id: root

    property var splitBill: null
    property string summary
    property var nonOrderableItems: null
    property var orderableItems: null

    width: parent ? parent.width : implicitWidth
    spacing: 5

    Repeater {
        model: [
            {"key": "bill_split", "text": root.splitBill},
            {"key": "summary", "text": root.summary},
            {"key": "non_orderable_items", "text": root.nonOrderableItems},
            {"key": "orderable_items", "text": root.orderableItems}
        ]

        Column {
            required property var modelData

            width: root.width
            visible: modelData.text !== null && modelData.text !== undefined
            spacing: 5

            Label {
                width: parent.width
                wrapMode: Text.Wrap
                text: Strings.texts[modelData.key] ?? ""
                font.pixelSize: MaterialDefaults.titleMedium
            }

            Label {
                width: parent.width
                wrapMode: Text.Wrap
                text: modelData.text ?? ""
            }
        }
    }
}
