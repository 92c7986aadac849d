import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tallyvane

// One saved connection: its display name (`displayName`; empty shows the `not_set` text) on a rounded
// full-width row, tinted when it is the current one, and a delete button. A tap on the row reports
// `selected`, the button `deleteRequested`; the row itself changes nothing. It never sees the connection's
// password or access code.
T.AbstractButton {
    id: root

    required property string displayName
    required property bool current

    signal selected
    signal deleteRequested

    implicitWidth: 320
    implicitHeight: Math.max(nameLabel.implicitHeight, deleteButton.implicitHeight) + 24
    onClicked: root.selected()

    background: Rectangle {
        radius: 12
        color: root.current ? Qt.rgba(0.404, 0.314, 0.643, 0.12) : MaterialDefaults.surfaceVariant

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "#000000"
            visible: root.down
            opacity: MaterialDefaults.pressedOpacity
        }

        FocusRing {
            shown: root.visualFocus
            cornerRadius: parent.radius
        }
    }

    contentItem: Item {}

    Label {
        id: nameLabel

        objectName: "connectionName"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: deleteButton.left
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        font.pixelSize: MaterialDefaults.bodyLarge
        color: root.current ? MaterialDefaults.primary : MaterialDefaults.contentOnSurface
        text: root.displayName.length > 0 ? root.displayName : (Strings.texts["not_set"] ?? "")
    }

    IconButton {
        id: deleteButton

        objectName: "deleteConnectionButton"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        glyph: Icons.deleteIcon
        iconColor: MaterialDefaults.error
        Accessible.name: Strings.texts["delete"] ?? ""
        onClicked: root.deleteRequested()
    }
}
