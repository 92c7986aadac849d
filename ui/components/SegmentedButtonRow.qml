import QtQuick
import QtQuick.Templates as T
import Tallyvane

// A row of segmented buttons: one segment per text of `model`, the `currentIndex` one marked selected (a
// filled segment with a check). `icons`, when given, holds one glyph per segment, shown in place of the check
// on the segments not selected. A tap emits `activated(index)`; the owner decides the new selection.
Item {
    id: root

    property var model: []
    property int currentIndex: -1
    property var icons: []
    // Off: a selected segment is only filled, without the check.
    property bool showCheck: true

    signal activated(int index)

    implicitWidth: row.implicitWidth
    implicitHeight: MaterialDefaults.buttonHeight

    Row {
        id: row

        anchors.fill: parent

        Repeater {
            model: root.model

            T.AbstractButton {
                id: segment

                required property var modelData
                required property int index
                readonly property bool selected: segment.index === root.currentIndex
                readonly property color contentColor: !root.enabled ? MaterialDefaults.disabledContent
                                                      : segment.selected ? MaterialDefaults.contentOnSecondaryContainer
                                                                         : MaterialDefaults.contentOnSurface

                width: root.width > 0 ? root.width / Math.max(1, root.model.length) : implicitWidth
                height: row.height
                implicitWidth: label.implicitWidth + check.width + 2 * MaterialDefaults.textButtonPadding + 8
                onClicked: root.activated(segment.index)

                // Inside the segment: its shape is cut at the row's edges.
                FocusRing {
                    anchors.margins: 3
                    shown: segment.visualFocus
                    cornerRadius: 4
                }

                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 8

                        MaterialIcon {
                            id: check

                            anchors.verticalCenter: parent.verticalCenter
                            visible: (root.showCheck && segment.selected) || (!segment.selected && (root.icons[segment.index] ?? "") !== "")
                            glyph: segment.selected ? Icons.check : root.icons[segment.index] ?? ""
                            size: 18
                            color: segment.contentColor
                        }

                        Text {
                            id: label

                            anchors.verticalCenter: parent.verticalCenter
                            text: segment.modelData
                            font.pixelSize: MaterialDefaults.labelLarge
                            font.weight: Font.Medium
                            color: segment.contentColor
                        }
                    }
                }

                background: Item {
                    clip: true

                    // Only the two end segments are rounded: the shape is drawn wider and cut by the clip.
                    Rectangle {
                        x: segment.index === 0 ? 0 : -height
                        width: parent.width + (segment.index === 0 ? 0 : height)
                               + (segment.index === root.model.length - 1 ? 0 : height)
                        height: parent.height
                        radius: height / 2
                        color: segment.selected ? MaterialDefaults.secondaryContainer : "transparent"
                        border.width: 1
                        border.color: root.enabled ? MaterialDefaults.outline : MaterialDefaults.disabledContainer

                        Rectangle {
                            anchors.fill: parent
                            radius: parent.radius
                            color: segment.contentColor
                            visible: segment.down
                            opacity: MaterialDefaults.pressedOpacity
                        }
                    }

                    // The line between two segments.
                    Rectangle {
                        visible: segment.index > 0
                        width: 1
                        height: parent.height
                        color: root.enabled ? MaterialDefaults.outline : MaterialDefaults.disabledContainer
                    }
                }
            }
        }
    }
}
