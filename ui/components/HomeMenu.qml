import QtQuick
import QtQuick.Templates as T
import Tallyvane

// The menu of the four home screens' top bars: the current connection's name, which opens the list of saved
// connections (choosing one makes it current), and the more-options button with the settings entry and,
// while the printer is connected, the printer-settings entry. It finds its own model; each menu has its own.
Row {
    id: root

    component MenuRow: Rectangle {
        id: row

        property string text
        property string glyph

        signal clicked

        width: parent ? parent.width : implicitWidth
        // The natural width of the row, whatever width the menu gives it.
        implicitWidth: (row.glyph.length > 0 ? MaterialDefaults.iconSize + Theme.ItemStartEndSpacing : 0)
                       + label.implicitWidth + 2 * Theme.ContainerPaddingNormal
        implicitHeight: Math.max(48, content.implicitHeight + 16)
        color: tap.pressed ? MaterialDefaults.disabledContainer : "transparent"

        Row {
            id: content

            anchors.verticalCenter: parent.verticalCenter
            x: Theme.ContainerPaddingNormal
            width: row.width - 2 * Theme.ContainerPaddingNormal

            MaterialIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: row.glyph.length > 0
                width: row.glyph.length > 0 ? MaterialDefaults.iconSize + Theme.ItemStartEndSpacing : 0
                horizontalAlignment: Text.AlignLeft
                glyph: row.glyph
            }

            Text {
                id: label

                anchors.verticalCenter: parent.verticalCenter
                width: content.width - (row.glyph.length > 0 ? MaterialDefaults.iconSize + Theme.ItemStartEndSpacing : 0)
                wrapMode: Text.Wrap
                text: row.text
                color: MaterialDefaults.contentOnSurface
                font.pixelSize: MaterialDefaults.bodyLarge
            }
        }

        TapHandler {
            id: tap

            onTapped: row.clicked()
        }
    }

    component MenuPopup: T.Popup {
        default property alias rows: column.data

        // Opens and closes at once: a choice closes the list before anything else happens.
        enter: null
        exit: null
        // Kept inside the window.
        margins: 8
        padding: 0
        topPadding: 8
        bottomPadding: 8
        // As wide as the widest row, within the toolkit's menu widths; a longer label wraps.
        readonly property real widest: {
            let widest = 0
            for (let i = 0; i < column.children.length; ++i)
                widest = Math.max(widest, column.children[i].implicitWidth)
            return widest
        }

        width: Math.min(280, Math.max(112, widest))
        implicitHeight: contentHeight + topPadding + bottomPadding

        background: Rectangle {
            radius: 4
            color: MaterialDefaults.surfaceContainer
            border.color: MaterialDefaults.outlineVariant
        }

        contentItem: Column {
            id: column
        }
    }

    HomeMenuModel {
        id: menu
    }

    // Each list is made on its first opening and kept: most screens show the menu without opening it.
    component MenuSlot: Loader {
        function open() {
            active = true
            item.open()
        }

        active: false
    }

    Item {
        id: selectorHolder

        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: selector.implicitWidth
        implicitHeight: selector.implicitHeight

        TextButton {
            id: selector

            objectName: "connectionSelector"
            width: Math.min(implicitWidth, 140)
            enabled: menu.state.selectorEnabled ?? false
            text: menu.state.currentLabel ?? ""
            onClicked: connections.open()
        }

        MenuSlot {
            id: connections

            sourceComponent: MenuPopup {
                id: connectionList

                parent: selectorHolder
                y: selector.height

                Repeater {
                    model: menu.state.connections ?? []

                    MenuRow {
                        required property var modelData
                        required property int index

                        objectName: "connection" + index
                        text: modelData.label
                        onClicked: {
                            connectionList.close()
                            menu.chooseConnection(index)
                        }
                    }
                }
            }
        }
    }

    Item {
        id: moreHolder

        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: more.implicitWidth
        implicitHeight: more.implicitHeight

        IconButton {
            id: more

            objectName: "moreOptions"
            glyph: Icons.moreVert
            Accessible.name: Strings.texts["more_options"] ?? ""
            onClicked: options.open()
        }

        MenuSlot {
            id: options

            sourceComponent: MenuPopup {
                id: optionList

                objectName: "moreOptionsMenu"
                parent: moreHolder
                y: more.height
                x: more.width - width

                MenuRow {
                    objectName: "settingsEntry"
                    glyph: Icons.settings
                    text: Strings.texts["settings"] ?? ""
                    onClicked: {
                        optionList.close()
                        menu.openSettings()
                    }
                }

                MenuRow {
                    objectName: "printerSettingsEntry"
                    visible: menu.state.showPrinterSettings ?? false
                    glyph: Icons.printFilled
                    text: Strings.texts["printer_settings"] ?? ""
                    onClicked: {
                        optionList.close()
                        menu.openPrinterSettings()
                    }
                }
            }
        }
    }
}
