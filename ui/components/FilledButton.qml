import QtQuick
import QtQuick.Templates as T
import Tallyvane

// A filled button with fully rounded ends and a pressed layer of its own (no ripple). `color` and
// `contentColor` apply while enabled; disabled, it takes the toolkit's disabled colours. `leading` (a
// component) is drawn before the label, `spacing` apart; its items colour themselves with
// `currentContentColor`. The text and outlined buttons are this button with other colours.
T.AbstractButton {
    id: root

    property color color: MaterialDefaults.primary
    property color contentColor: MaterialDefaults.contentOnPrimary
    property color disabledColor: MaterialDefaults.disabledContainer
    property color borderColor: "transparent"
    property real borderWidth: 0
    property Component leading: null
    readonly property color currentContentColor: root.enabled ? root.contentColor
                                                              : MaterialDefaults.disabledContent

    implicitWidth: Math.max(MaterialDefaults.buttonHeight,
                            implicitContentWidth + root.leftPadding + root.rightPadding)
    implicitHeight: Math.max(MaterialDefaults.buttonHeight,
                             implicitContentHeight + root.topPadding + root.bottomPadding)
    leftPadding: MaterialDefaults.buttonPadding
    rightPadding: MaterialDefaults.buttonPadding
    topPadding: 8
    bottomPadding: 8
    font.pixelSize: MaterialDefaults.labelLarge
    font.weight: Font.Medium
    // The label as written: the Material theme's button font would show it in capitals.
    font.capitalization: Font.MixedCase

    contentItem: Item {
        implicitWidth: (lead.active ? lead.implicitWidth + root.spacing : 0)
                       + (label.visible ? label.implicitWidth : 0)
        implicitHeight: Math.max(lead.implicitHeight, label.implicitHeight)

        Row {
            anchors.centerIn: parent
            spacing: root.spacing

            Loader {
                id: lead

                anchors.verticalCenter: parent.verticalCenter
                active: root.leading !== null
                visible: active
                sourceComponent: root.leading
            }

            Text {
                id: label

                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, root.availableWidth - (lead.active ? lead.width + root.spacing : 0))
                text: root.text
                font: root.font
                color: root.currentContentColor
                elide: Text.ElideRight
                visible: root.text.length > 0
            }
        }
    }

    background: Rectangle {
        radius: height / 2
        color: root.enabled ? root.color : root.disabledColor
        border.color: root.borderColor
        border.width: root.borderWidth

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: root.currentContentColor
            visible: root.down
            opacity: MaterialDefaults.pressedOpacity
        }

        FocusRing {
            shown: root.visualFocus
            cornerRadius: parent.radius
        }
    }
}
