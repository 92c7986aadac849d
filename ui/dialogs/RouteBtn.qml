import QtQuick
import QtQuick.Templates as T
import Tallyvane

// One route of the route picker: a 100 dp high button in the primary colour with a white border and the
// route's name, bold and centred. No ripple.
T.AbstractButton {
    id: root

    // A route map ({routeName, ...}).
    property var route: ({})

    implicitWidth: 160
    implicitHeight: 100
    padding: 0
    text: root.route.routeName ?? ""

    background: Rectangle {
        radius: 8
        color: MaterialDefaults.primary
        border.width: 2
        border.color: "#FFFFFF"

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "#FFFFFF"
            visible: root.down
            opacity: MaterialDefaults.pressedOpacity
        }

        FocusRing {
            shown: root.visualFocus
            cornerRadius: parent.radius
        }
    }

    contentItem: Text {
        text: root.text
        color: "#FFFFFF"
        font.pixelSize: MaterialDefaults.bodyLarge
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
}
