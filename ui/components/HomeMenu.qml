import QtQuick
import Tallyvane

// The menu of the four home screens' top bars: the current connection's name, which opens the list of saved
// connections (the current one marked; choosing another asks first, then makes it current), and the
// more-options button with the settings entry and, while the printer is connected, the printer-settings
// entry. It finds its own model; each menu has its own.
Row {
    id: root

    // Each list is made on its first opening and kept: most screens show the menu without opening it. The list
    // is loaded from its own file, so a page whose menu stays closed never loads the popup types.
    component ListSlot: Loader {
        id: slot

        property string listName
        property var entries: []
        property bool alignRight: false

        signal chosen(int index)

        function open() {
            if (!slot.item)
                slot.setSource(Qt.resolvedUrl("HomeMenuList.qml"), {
                    "objectName": slot.listName,
                    "parent": slot.parent,
                    "alignRight": slot.alignRight
                });
            (slot.item as HomeMenuList).open();
        }

        onLoaded: {
            slot.item.entries = Qt.binding(() => slot.entries);
            slot.item.chosen.connect(slot.chosen);
        }
    }

    HomeMenuModel {
        id: menu
    }

    Item {
        anchors.verticalCenter: parent.verticalCenter
        // The selector as wide as it is drawn: a long name is cut to 140 dp in a phone-sized (compact) window,
        // to a third of a wider one, which shows a whole name, and leaves no gap behind it.
        implicitWidth: selector.width
        implicitHeight: selector.implicitHeight

        TextButton {
            id: selector

            objectName: "connectionSelector"
            width: Math.min(implicitWidth, selector.Window.width < 600 ? 140 : selector.Window.width / 3)
            enabled: menu.state.selectorEnabled ?? false
            text: menu.state.currentLabel ?? ""
            onClicked: connections.open()
        }

        ListSlot {
            id: connections

            entries: (menu.state.connections ?? []).map((connection, index) => ({
                "name": "connection" + index,
                "glyph": "",
                "text": connection.label,
                "shown": true,
                "selected": connection.current
            }))
            onChosen: index => menu.chooseConnection(index)
        }

        // Loaded by its file while it asks, so a menu that never switches does not load the dialog's types.
        Loader {
            objectName: "switchConnectionSlot"
            active: menu.state.showSwitchAlert ?? false
            source: "../dialogs/SwitchConnectionAlert.qml"
            onLoaded: {
                item.connectionLabel = Qt.binding(() => menu.state.switchLabel ?? "");
                item.show = true;
                item.confirm.connect(menu.confirmSwitch);
                item.dismiss.connect(menu.dismissSwitch);
            }
        }
    }

    Item {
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

        ListSlot {
            id: options

            listName: "moreOptionsMenu"
            alignRight: true
            entries: [{
                "name": "settingsEntry",
                "glyph": Icons.settings,
                "text": Strings.texts["settings"] ?? "",
                "shown": true
            }, {
                "name": "printerSettingsEntry",
                "glyph": Icons.printFilled,
                "text": Strings.texts["printer_settings"] ?? "",
                "shown": menu.state.showPrinterSettings ?? false
            }]
            onChosen: index => index === 0 ? menu.openSettings() : menu.openPrinterSettings()
        }
    }
}
