import QtQuick
import QtTest
import Tallyvane

// The quick-actions grid as the staff use it: dragging by the handle, tapping tiles, toggling and the
// hidden-actions cell. The test plays the owner: it keeps the list the grid reports and hands it back.
Item {
    id: window

    property var lists: []
    property var haptics: []
    property var clicks: []
    property int showHiddenCalls: 0

    function tile(type, filters, visible) {
        return {
            "quickAction": {"type": type, "visible": visible},
            "icon": "Filled.LocationOn",
            "vectorResourceId": null,
            "title": type,
            "enabled": true,
            "filters": filters,
            "backgroundColor": -49405
        };
    }

    function startingItems() {
        return [tile("GO_TO_DEFAULT", ["All"], true), tile("ROUTE", ["All", "Route"], true),
                tile("KIOSK", ["All", "Kiosk"], true), tile("GO_TO_TABLE_TO_TAKE_ORDER", ["All", "Table"], true),
                tile("GO_TO_TABLE_WITH_MESSAGE", ["All", "Table"], false)];
    }

    function typesOf(list) {
        return list.map(item => item.quickAction.type);
    }

    width: 900
    height: 700

    SimpleReorderableLazyVerticalGridScreen {
        id: grid

        anchors.fill: parent
        items: window.startingItems()
        onListUpdated: list => {
            window.lists.push(list);
            grid.items = list;
        }
        onHapticFeedback: type => window.haptics.push(type)
        onQuickActionClicked: type => window.clicks.push(type)
        onShowHiddenItems: {
            window.showHiddenCalls += 1;
            grid.showHidden = !grid.showHidden;
        }
    }

    TestCase {
        name: "QuickActionGrid"
        when: windowShown

        function init() {
            grid.editing = false;
            grid.showHidden = false;
            grid.items = window.startingItems();
            grid.gridState.selectedFilter = "All";
            window.lists = [];
            window.haptics = [];
            window.clicks = [];
            window.showHiddenCalls = 0;
            waitForRendering(grid);
            // A handle left over from edit mode slides out first.
            tryVerify(() => findChild(grid, "dragHandle") === null);
        }

        function cell(type) {
            return findChild(grid, "cell:" + type);
        }

        function centreOf(item) {
            return item.mapToItem(window, item.width / 2, item.height / 2);
        }

        // Edit mode, once the handles and toggles have slid in where a finger can reach them.
        function startEditing() {
            grid.editing = true;
            tryVerify(() => {
                const handle = findChild(cell("GO_TO_DEFAULT"), "dragHandle");
                const toggle = findChild(cell("GO_TO_DEFAULT"), "visibilityToggle");
                return handle && toggle && handle.parent.x === 0 && handle.parent.opacity === 1
                        && toggle.parent.x === 0 && toggle.parent.opacity === 1;
            });
        }

        function test_dragThirdTileOverTheFirstReportsItFirst() {
            startEditing();
            const handle = findChild(cell("KIOSK"), "dragHandle");
            verify(handle !== null, "the handle shows in edit mode");
            const from = centreOf(handle);
            const to = centreOf(findChild(cell("GO_TO_DEFAULT"), "tileButton"));
            mousePress(window, from.x, from.y);
            const steps = 12;
            for (let i = 1; i <= steps; ++i)
                mouseMove(window, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
            mouseRelease(window, to.x, to.y);
            verify(window.lists.length >= 2, "a list at every step: " + window.lists.length);
            compare(typesOf(window.lists[window.lists.length - 1]),
                    ["KIOSK", "GO_TO_DEFAULT", "ROUTE", "GO_TO_TABLE_TO_TAKE_ORDER", "GO_TO_TABLE_WITH_MESSAGE"]);
            compare(window.haptics[0], "START");
            compare(window.haptics[window.haptics.length - 1], "END");
            const middle = window.haptics.slice(1, window.haptics.length - 1);
            compare(middle.length, window.lists.length, "one MOVE per reported step");
            verify(middle.every(type => type === "MOVE"));
        }

        function test_aTileTapInEditModeDoesNothing() {
            startEditing();
            mouseClick(findChild(cell("ROUTE"), "tileButton"));
            compare(window.clicks, []);
            grid.editing = false;
            waitForRendering(grid);
            mouseClick(findChild(cell("ROUTE"), "tileButton"));
            compare(window.clicks, ["ROUTE"]);
        }

        function test_handlesAndTogglesOnlyInEditMode() {
            compare(findChild(cell("ROUTE"), "dragHandle"), null);
            compare(findChild(cell("ROUTE"), "visibilityToggle"), null);
            grid.editing = true;
            waitForRendering(grid);
            verify(findChild(cell("ROUTE"), "dragHandle") !== null);
            verify(findChild(cell("ROUTE"), "visibilityToggle") !== null);
        }

        function test_aToggleReportsTheListWithOnlyThatEntryChanged() {
            startEditing();
            mouseClick(findChild(cell("ROUTE"), "visibilityToggle"));
            compare(window.lists.length, 1);
            const reported = window.lists[0];
            const before = window.startingItems();
            compare(reported.length, before.length);
            for (let i = 0; i < before.length; ++i) {
                if (i === 1)
                    compare(reported[i].quickAction.visible, false);
                else
                    compare(reported[i].quickAction.visible, before[i].quickAction.visible);
                compare(reported[i].quickAction.type, before[i].quickAction.type);
                compare(reported[i].title, before[i].title);
                compare(reported[i].icon, before[i].icon);
                compare(reported[i].enabled, before[i].enabled);
                compare(reported[i].filters, before[i].filters);
                compare(reported[i].backgroundColor, before[i].backgroundColor);
            }
            compare(window.haptics, [], "a toggle gives no haptic feedback");
        }

        function test_aFilterWhoseActionsAreAllHiddenShowsOnlyTheHiddenCell() {
            grid.items = [tile("GO_TO_DEFAULT", ["All"], true), tile("KIOSK", ["All", "Kiosk"], false)];
            mouseClick(findChild(grid, "filter:Kiosk"));
            waitForRendering(grid);
            compare(grid.gridState.selectedFilter, "Kiosk");
            compare(cell("KIOSK"), null);
            const hiddenCell = findChild(grid, "hiddenActionsCell");
            verify(hiddenCell !== null);
            compare(findChild(hiddenCell, "tileTitle").text, Strings.texts["show_hidden_options"]);
            mouseClick(findChild(hiddenCell, "tileButton"));
            compare(window.showHiddenCalls, 1);
            waitForRendering(grid);
            verify(cell("KIOSK") !== null, "the hidden action of the filter appears");
            compare(findChild(findChild(grid, "hiddenActionsCell"), "tileTitle").text, Strings.texts["hide_hidden_options"]);
        }

        function test_eachRowIsAsTallAsItsOwnTallestTile() {
            // Three columns: the first three tiles make the first row, the fourth and the hidden-actions cell
            // the second.
            compare(grid.gridState.columns, 3);
            const items = window.startingItems();
            items[0].title = "Go to the default location and wait there until the next guest comes in";
            grid.items = items;
            waitForRendering(grid);
            const tall = cell("GO_TO_DEFAULT").height;
            verify(tall > 100, "the long title wraps onto more lines: " + tall);
            compare(cell("ROUTE").height, tall, "a tile of its row takes its height");
            compare(cell("KIOSK").height, tall);
            compare(cell("GO_TO_TABLE_TO_TAKE_ORDER").height, 100, "the next row keeps its own height");
            compare(findChild(grid, "hiddenActionsCell").height, 100);
            verify(cell("GO_TO_TABLE_TO_TAKE_ORDER").mapToItem(grid, 0, 0).y > cell("ROUTE").mapToItem(grid, 0, 0).y + tall,
                   "the rows do not overlap");

            // Moved to the second row, the long tile takes its height with it.
            grid.items = [items[1], items[2], items[3], items[0], items[4]];
            waitForRendering(grid);
            compare(cell("ROUTE").height, 100);
            compare(cell("GO_TO_TABLE_TO_TAKE_ORDER").height, 100);
            compare(cell("GO_TO_DEFAULT").height, tall);
            compare(findChild(grid, "hiddenActionsCell").height, tall);
        }

        function test_tilesSitOnCardsAndTheirHandlesSlideAndFadeInAndOut() {
            const card = findChild(cell("ROUTE"), "tileCard");
            verify(card !== null);
            compare(card.radius, MaterialDefaults.cardRadius);
            compare(String(card.color), String(MaterialDefaults.surfaceVariant));

            grid.editing = true;
            const handle = findChild(cell("ROUTE"), "dragHandle").parent;
            const toggle = findChild(cell("ROUTE"), "visibilityToggle").parent;
            verify(handle.x < 0, "the handle comes from the start side: " + handle.x);
            verify(toggle.x > 0, "the toggle comes from the end side: " + toggle.x);
            verify(handle.opacity < 1 && toggle.opacity < 1, "both fade in");
            tryCompare(handle, "x", 0);
            tryCompare(toggle, "x", 0);
            tryCompare(handle, "opacity", 1);
            tryCompare(toggle, "opacity", 1);

            grid.editing = false;
            verify(findChild(cell("ROUTE"), "dragHandle") !== null, "the handle leaves by sliding out");
            tryVerify(() => handle.x < 0 && toggle.x > 0 && handle.opacity < 1);
            tryVerify(() => findChild(cell("ROUTE"), "dragHandle") === null
                      && findChild(cell("ROUTE"), "visibilityToggle") === null);
        }

        function test_theSelectedFilterPillHasTheYellowBorder() {
            mouseClick(findChild(grid, "filter:Table"));
            const table = findChild(grid, "filter:Table");
            const all = findChild(grid, "filter:All");
            compare(table.borderWidth, 5);
            compare(String(table.borderColor), String(Theme.DarkYellow));
            compare(all.borderWidth, 0);
            compare(cell("ROUTE"), null, "only the Table tiles under Table");
            verify(cell("GO_TO_TABLE_TO_TAKE_ORDER") !== null);
        }
    }
}
