import QtQuick
import Tallyvane

// A pill-shaped tag: white `text` on `color`, 15 dp of padding at the sides and 5 dp above and below.
Rectangle {
    id: root

    property string text

    implicitWidth: label.implicitWidth + 30
    implicitHeight: label.implicitHeight + 10
    radius: Math.min(80, height / 2)

    Text {
        id: label

        x: 15
        y: 5
        text: root.text
        color: "white"
        font.pixelSize: MaterialDefaults.bodyLarge
    }
}
