import QtQuick
import Tallyvane

// The bottom tab bar: one item per tab (`tabs`, as the navigation host gives them), the item at
// `currentIndex` marked as selected. An item shows its badge (the full count) at the top end of its icon and,
// while it has a count, the looping alert animation of `alertArchive` in a 40 dp area in place of the icon;
// an archive that cannot be read leaves that area empty. Each icon (and the animation) carries the item's
// title as its accessible name. A tap reports the item's index. A title too wide for its item goes on a second
// line, and one still too wide is drawn smaller. With no tabs the bar takes no room and draws nothing.
Rectangle {
    id: root

    property var tabs: []
    property int currentIndex: -1
    property string alertArchive
    // What an item shows while its tab is gone from `tabs`, in the moment before the item goes.
    readonly property var noTab: ({
                                      "title": "",
                                      "badge": "",
                                      "alert": false,
                                      "glyph": "",
                                      "source": "",
                                      "mirrored": false
                                  })

    signal tabClicked(int index)

    implicitHeight: root.tabs.length > 0 ? MaterialDefaults.navigationBarHeight : 0
    visible: root.tabs.length > 0
    color: MaterialDefaults.surfaceContainer

    Row {
        anchors.fill: parent

        Repeater {
            // By count, each item reading its tab from the list: the host hands a new list at every move, and
            // a repeater over the list itself would make every item anew each time, all of them at the row's
            // start until its next layout, so that a tap in between landed on every tab at once, a tap
            // pressed before the move and released after it went to an item that was gone, and the alert's
            // player started again (and at times stood still).
            model: root.tabs.length

            Item {
                id: tab

                required property int index
                readonly property var modelData: root.tabs[tab.index] ?? root.noTab
                readonly property bool selected: tab.index === root.currentIndex

                objectName: "tab" + tab.index
                width: root.width / Math.max(1, root.tabs.length)
                height: root.height
                // Tab reaches the item and Space selects it.
                activeFocusOnTab: true
                Keys.onSpacePressed: root.tabClicked(tab.index)

                Item {
                    id: iconArea

                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 12
                    width: MaterialDefaults.navigationIndicatorWidth
                    height: MaterialDefaults.navigationIndicatorHeight

                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: MaterialDefaults.secondaryContainer
                        visible: tab.selected
                    }

                    FocusRing {
                        shown: tab.activeFocus
                        cornerRadius: parent.height / 2
                    }

                    MaterialIcon {
                        objectName: "glyphIcon"
                        anchors.centerIn: parent
                        visible: !tab.modelData.alert && tab.modelData.glyph.length > 0
                        Accessible.role: Accessible.Graphic
                        Accessible.name: tab.modelData.title
                        glyph: tab.modelData.glyph
                        transform: Scale {
                            origin.x: MaterialDefaults.iconSize / 2
                            xScale: tab.modelData.mirrored && tab.LayoutMirroring.enabled ? -1 : 1
                        }
                        color: tab.selected ? MaterialDefaults.contentOnSecondaryContainer
                                            : MaterialDefaults.contentOnSurfaceVariant
                    }

                    SvgIcon {
                        objectName: "drawnIcon"
                        anchors.centerIn: parent
                        visible: !tab.modelData.alert && tab.modelData.glyph.length === 0
                                 && tab.modelData.source.length > 0
                        Accessible.role: Accessible.Graphic
                        Accessible.name: tab.modelData.title
                        width: MaterialDefaults.iconSize
                        height: MaterialDefaults.iconSize
                        source: tab.modelData.source
                        transform: Scale {
                            origin.x: MaterialDefaults.iconSize / 2
                            xScale: tab.modelData.mirrored && tab.LayoutMirroring.enabled ? -1 : 1
                        }
                        color: tab.selected ? MaterialDefaults.contentOnSecondaryContainer
                                            : MaterialDefaults.contentOnSurfaceVariant
                    }

                    // Made while the item has a count, so the archive is read again each time one appears. Loaded
                    // by its file, so the animation's module is opened only when an alert first shows.
                    Loader {
                        objectName: "alert"
                        anchors.centerIn: parent
                        width: 40
                        height: 40
                        active: tab.modelData.alert
                        source: "TabAlertAnimation.qml"
                        Accessible.role: Accessible.Animation
                        Accessible.name: tab.modelData.title
                        onLoaded: item.archive = Qt.binding(() => root.alertArchive)
                    }

                    Rectangle {
                        objectName: "badge"
                        visible: tab.modelData.badge.length > 0
                        x: parent.width / 2 + 4
                        y: -4
                        height: MaterialDefaults.badgeSize
                        width: Math.max(height, badgeText.implicitWidth + 8)
                        radius: height / 2
                        color: MaterialDefaults.error

                        Text {
                            id: badgeText

                            anchors.centerIn: parent
                            text: tab.modelData.badge
                            color: MaterialDefaults.contentOnError
                            font.pixelSize: MaterialDefaults.labelSmall
                        }
                    }
                }

                Text {
                    objectName: "tabTitle"
                    anchors.top: iconArea.bottom
                    anchors.topMargin: 4
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 2
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.width - 8
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 8
                    lineHeight: 0.9
                    text: tab.modelData.title
                    font.pixelSize: MaterialDefaults.labelMedium
                    font.weight: tab.selected ? Font.Bold : Font.Medium
                    color: tab.selected ? MaterialDefaults.contentOnSurface : MaterialDefaults.contentOnSurfaceVariant
                }

                TapHandler {
                    onTapped: root.tabClicked(tab.index)
                }
            }
        }
    }
}
