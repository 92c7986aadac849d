/*
 * Draws the quick-actions grid and its step dialogs in offscreen windows and checks both the texts
 * and the geometry. The tests open a RenderCheck window, load a short QML page, run a named check
 * with the expected texts, and then look up items by object name for what texts cannot tell:
 * column counts, heights, borders, positions. Pages that need data get it as initial properties
 * converted from C++ models. The standby menu test goes further: it sends clicks and wheel events
 * and reads the chosen value back from the dialog's form.
 */
#include "core/models/QuickAction.h"
#include "core/models/sample/SampleData.h"
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "core/views/quick_actions/QuickActionCatalogue.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/VariantConversion.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSet>
#include <QTest>
#include <QVariantList>
#include <QWheelEvent>

#include <functional>
#include <vector>

namespace tallyvane::ui {
namespace {

using models::QuickActionType;

// The quick-actions grid and the step dialogs as a person sees them, drawn offscreen with the app's module
// and string tables.
class QuickActionsRenderTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the application comes before
    // anything that needs Qt, and the navigator and resources come before the shell that is
    // constructed from them.
    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    AppShell shell{navigator, resources};

    // The tiles of every action, as the view model builds them; `hidden` ones marked not visible.
    QVariantList tiles(const std::vector<QuickActionType>& hidden = {}) const {
        // Hidden actions stay in the list with their flag cleared instead of being removed, so the
        // number of tiles is the same whatever `hidden` holds.
        std::vector<models::QuickAction> actions = models::defaultQuickActions();
        for (auto& action : actions)
            if (std::find(hidden.begin(), hidden.end(), action.type) != hidden.end()) action.visible = false;
        return toVariant(views::quick_actions::mapToQuickActionItems(actions, true, resources)).toList();
    }

    // The visible items of the window whose object name starts with `prefix`.
    static QList<QQuickItem*> shown(fixtures::RenderCheck& render, const QString& prefix) {
        // Walks depth first, so a parent comes before its children, and the search goes on below
        // items that do not match. QQuickItem::isVisible is also false when an ancestor is hidden,
        // but takes no account of clipping or scrolling. As the match is by prefix, "cell:"
        // collects the tiles of all types at once.
        QList<QQuickItem*> found;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName().startsWith(prefix) && item->isVisible()) found.append(item);
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        // Starting at the content item instead of the loaded page also takes in items parented
        // beside the page.
        walk(render.window().contentItem());
        return found;
    }
    // Counts the distinct x positions in scene coordinates: cells at 0, 300, 600, 0 and 300 give
    // 3, so an unfilled last row does no harm. The positions are compared exactly, which requires
    // the cells of a column to be aligned to the same value.
    static int columnsOf(const QList<QQuickItem*>& cells) {
        QSet<qreal> columns;
        for (QQuickItem* cell : cells) columns.insert(cell->mapToScene({0, 0}).x());
        return static_cast<int>(columns.size());
    }

    // The three properties are required, so a load that leaves one out fails to create the page.
    // They are bound through to the screen, which lets one page text serve the filtered, editing
    // and hidden cases.
    static constexpr const char* kGridPage = R"qml(
        import QtQuick
        import Tallyvane
        Item {
            id: page
            required property var items
            required property bool editing
            required property string filter
            SimpleReorderableLazyVerticalGridScreen {
                anchors.fill: parent
                items: page.items
                editing: page.editing
                initialSelectedFilter: page.filter
            }
        })qml";
};

// A window width with the number of columns the grid must show at it; `name` becomes the suffix of
// the test's name.
struct GridWidthCase {
    const char* name;
    int width;
    int columns;
};

// WithParamInterface adds the parameter to a fixture that already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class QuickActionsGridRenderTest : public QuickActionsRenderTest,
                                   public ::testing::WithParamInterface<GridWidthCase> {};

// Loads all the default actions with the Table filter preselected, then checks the layout at the
// given width.
TEST_P(QuickActionsGridRenderTest, TableFilterSelectedWithFourteenTiles) {
    const GridWidthCase& c = GetParam();
    fixtures::RenderCheck render({c.width, 700});
    const QVariantList items = tiles();
    ASSERT_EQ(items.size(), 14);
    ASSERT_TRUE(render.loadText(kGridPage, {{"items", items}, {"editing", false}, {"filter", "Table"}}));
    // The width is part of the check's name, so the cases stay apart: 480 gives
    // "quick_actions_grid_table_480".
    EXPECT_TRUE(render.check(std::string("quick_actions_grid_table_") + std::to_string(c.width),
                             {"All", "Table", "Entrance", "Delivery", "Go to a table to take an order",
                              "Show the customer to their table"}));
    const QList<QQuickItem*> cells = shown(render, "cell:");
    // Three columns can be told apart only if there are at least three cells; with two, the count
    // at width 900 could not reach the expected 3.
    ASSERT_GE(cells.size(), 3);
    for (QQuickItem* cell : cells) EXPECT_GE(cell->height(), 100) << cell->objectName().toStdString();
    EXPECT_EQ(columnsOf(cells), c.columns);
    const QList<QQuickItem*> table = shown(render, "filter:Table");
    ASSERT_EQ(table.size(), 1);
    // Selection is read from the border: the chosen filter is expected to have a width of 5.
    EXPECT_EQ(table.front()->property("borderWidth").toInt(), 5);
    EXPECT_TRUE(shown(render, "hiddenActionsCell").isEmpty()) << "no Table action is hidden";
}

// 480 and 599 must both give a single column and 900 must give three. Googletest accepts only
// letters, digits and underscores in the generated names, so the cases carry plain words.
INSTANTIATE_TEST_SUITE_P(Widths, QuickActionsGridRenderTest,
                         ::testing::Values(GridWidthCase{"Phone", 480, 1}, GridWidthCase{"Narrow", 599, 1},
                                           GridWidthCase{"Wide", 900, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The filter is Kiosk and two actions are hidden, yet editing has to show tiles regardless of
// both, since a hidden action can be brought back only if its tile is there.
TEST_F(QuickActionsRenderTest, EditModeWithTwoHiddenTiles) {
    fixtures::RenderCheck render({900, 700});
    ASSERT_TRUE(render.loadText(
        kGridPage, {{"items", tiles({QuickActionType::GO_TO_ENTRANCE_AND_STANDBY, QuickActionType::ROUTE})},
                    {"editing", true},
                    {"filter", "Kiosk"}}));
    EXPECT_TRUE(render.check("quick_actions_grid_editing", {"Go to the default location"}));
    const QList<QQuickItem*> cells = shown(render, "cell:");
    EXPECT_GE(cells.size(), 6) << "every action whatever the filter";
    // Comparing counts ties the controls to the tiles: with six cells there must be six handles
    // and six toggles, so a tile lacking either one fails.
    EXPECT_EQ(shown(render, "dragHandle").size(), cells.size());
    EXPECT_EQ(shown(render, "visibilityToggle").size(), cells.size());
    EXPECT_TRUE(shown(render, "hiddenActionsCell").isEmpty());
}

// Hiding the one action that the Kiosk filter would show leaves no tile, and a single cell
// offering the hidden options takes their place. In edit mode that same cell must be absent.
TEST_F(QuickActionsRenderTest, HiddenActionsCellOutsideEditMode) {
    fixtures::RenderCheck render({900, 700});
    ASSERT_TRUE(render.loadText(
        kGridPage, {{"items", tiles({QuickActionType::KIOSK})}, {"editing", false}, {"filter", "Kiosk"}}));
    EXPECT_TRUE(render.check("quick_actions_grid_hidden_cell", {"Kiosk", "Show hidden options"}));
    EXPECT_TRUE(shown(render, "cell:").isEmpty());
    EXPECT_EQ(shown(render, "hiddenActionsCell").size(), 1);
}

// `qml` is the source of one dialog element, pasted into a page whose id is `page`, so it may
// refer to `page.routes`. `texts` are what the check expects to see drawn.
struct DialogCase {
    const char* name;
    const char* qml;
    QStringList texts;
};

class QuickActionsDialogRenderTest : public QuickActionsRenderTest,
                                     public ::testing::WithParamInterface<DialogCase> {};

TEST_P(QuickActionsDialogRenderTest, DrawsTheStepDialog) {
    fixtures::RenderCheck render({900, 700});
    QVariantList routes;
    // The five routes are converted one at a time into a list QML can read. All dialogs get them,
    // used or not, because the shared page declares `routes` as required.
    for (const models::Route& route : models::sample::getFakeRoutes(5)) routes.append(toVariant(route));
    ASSERT_TRUE(render.loadText(QByteArray("import QtQuick\nimport Tallyvane\nItem {\n id: page\n "
                                           "required property var routes\n") +
                                    GetParam().qml + "\n}",
                                {{"routes", routes}}));
    EXPECT_TRUE(render.check(std::string("quick_actions_dialog_") + GetParam().name, GetParam().texts));
}

// Some cases use the same element with different input. Leaving `routes` unset on the alert gives
// "No routes found" although the page itself holds five, and `customerInfoOptional` changes the
// title. RouteExtrasRepeat calls `form.select(1)` on completion, so the dialog is drawn after that
// choice, with "Repeat count" among its texts.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, QuickActionsDialogRenderTest,
    ::testing::Values(
        DialogCase{"CustomerInfo",
                   "CustomerInfoAlert { show: true; existingCustomerCount: 2 }",
                   {"Customer info", "Fill in new customer info", "Guest name", "Number of guests", "Cancel",
                    "Next", "Choose a customer from staff tasks (2)"}},
        DialogCase{"CustomerInfoOptional",
                   "CustomerInfoAlert { show: true; customerInfoOptional: true; existingCustomerCount: 2 }",
                   {"Customer info (optional)", "Name", "Cancel", "Next"}},
        DialogCase{
            "RouteExtrasRepeat",
            "RouteExtrasAlert { id: extras; show: true; Component.onCompleted: extras.form.select(1) }",
            {"Route options", "Repeat", "None", "Infinite", "Repeat count", "Cancel", "Next"}},
        DialogCase{"SelectRoute",
                   "SelectRouteAlert { show: true; routes: page.routes }",
                   {"Route", "Route 1", "Route 2", "Route 3", "Route 4", "Route 5", "Cancel"}},
        DialogCase{
            "SelectRouteEmpty", "SelectRouteAlert { show: true }", {"Route", "No routes found", "Cancel"}},
        DialogCase{"StandbyTime",
                   "StandbyTimeAlert { show: true }",
                   {"Standby wait time", "Time to wait in standby", "Cancel", "Next"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The seating dialog's choose-a-customer button keeps its own height beside the fields, in a phone's window
// and a desktop's: a button stretched to the fields' height turned its rounded ends into a circle or an oval.
class CustomerInfoButtonShapeTest : public QuickActionsRenderTest,
                                    public ::testing::WithParamInterface<int> {};

TEST_P(CustomerInfoButtonShapeTest, TheChooseACustomerButtonIsAPillBesideTheFields) {
    fixtures::RenderCheck render({GetParam(), 900});
    ASSERT_TRUE(
        render.loadText("import QtQuick\nimport Tallyvane\nItem {\n CustomerInfoAlert { show: true; "
                        "existingCustomerCount: 3 }\n}"));
    EXPECT_TRUE(render.check("quick_actions_customer_info_" + std::to_string(GetParam()),
                             {"Choose a customer from staff tasks (3)"}));
    const QList<QQuickItem*> buttons = shown(render, "selectExistingCustomer");
    ASSERT_EQ(buttons.size(), 1);
    const QQuickItem* button = buttons.front();
    // A height equal to the implicit one shows that no layout has stretched the button.
    EXPECT_DOUBLE_EQ(button->height(), button->implicitHeight());
    EXPECT_LT(button->height(), button->width() / 2) << "a pill, wider than tall";
    // Centred beside the fields.
    const QQuickItem* beside = button->parentItem();
    // `y` is relative to the parent, so both sides are in the same coordinates: in a parent 200
    // high, a button 40 high must sit at y 80, as 80 + 20 = 100. Half a pixel is allowed for
    // rounding.
    EXPECT_NEAR(button->y() + button->height() / 2, beside->height() / 2, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Widths, CustomerInfoButtonShapeTest, ::testing::Values(480, 1280),
                         [](const auto& info) { return "Width" + std::to_string(info.param); });

// A window size for the standby menu; `name` goes into the test's name and into those of its two
// checks.
struct MenuWindowCase {
    const char* name;
    int width;
    int height;
};

class StandbyMenuRenderTest : public QuickActionsRenderTest,
                              public ::testing::WithParamInterface<MenuWindowCase> {
protected:
    // Compares the whole text, so "1 day" does not match "Half a day". The null result is used as
    // well: it means the list is not open yet, or has closed again.
    static QQuickItem* option(fixtures::RenderCheck& render, const QString& text) {
        for (QQuickItem* item : shown(render, "timeoutOption"))
            if (item->property("text").toString() == text) return item;
        return nullptr;
    }
    // Scene coordinates, rounded to whole pixels, are what QTest::mouseClick needs when it is
    // given the window.
    static QPoint centreOf(QQuickItem* item) {
        return item->mapToScene({item->width() / 2, item->height() / 2}).toPoint();
    }
};

// Every duration can be chosen, the longest too, in a phone's window as in a desktop's: the list keeps inside
// the window and the wheel brings its last rows into view.
TEST_P(StandbyMenuRenderTest, TheLastDurationCanBeScrolledToAndChosen) {
    const MenuWindowCase& c = GetParam();
    fixtures::RenderCheck render({c.width, c.height});
    ASSERT_TRUE(render.loadText(R"qml(
        import QtQuick
        import Tallyvane
        Item {
            StandbyTimeAlert { objectName: "standbyTimeAlert"; show: true }
        })qml"));
    const QList<QQuickItem*> buttons = shown(render, "timeoutButton");
    ASSERT_EQ(buttons.size(), 1);
    QTest::mouseClick(&render.window(), Qt::LeftButton, {}, centreOf(buttons.front()));
    QQuickItem* first = nullptr;
    // The list appears some event rounds after the click, so the predicate looks the row up anew
    // on each try and keeps it in `first` when found.
    ASSERT_TRUE(render.processUntil([&] { return (first = option(render, "5 sec")); }));
    EXPECT_TRUE(render.check(std::string("standby_menu_") + c.name, {"5 sec", "10 sec", "1 min"}));
    const QRectF window(QPointF(0, 0), QSizeF(render.window().size()));
    const QRectF firstRect = first->mapRectToScene(first->boundingRect());
    EXPECT_TRUE(window.contains(firstRect)) << "the first duration lies in the window";

    // The last row is found even while it is scrolled out of sight, because the lookup ignores
    // clipping. Whether it can be seen is decided by comparing rectangles below.
    QQuickItem* last = option(render, "1 day");
    ASSERT_NE(last, nullptr);
    // Stops as soon as the whole last row lies in the window, and gives up after 20 turns.
    for (int turn = 0; turn < 20; ++turn) {
        const QPointF at = first->mapToScene({first->width() / 2, first->height() / 2});
        // The pixel delta is left empty and the angle delta is -360, three notches of 120 on an
        // ordinary wheel; a negative value scrolls towards the end of the list.
        QWheelEvent wheel(at, render.window().mapToGlobal(at), {}, {0, -360}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&render.window(), &wheel);
        // A predicate that never holds uses up the full allowance of 20, which gives the scroll
        // time to take effect before the row is measured.
        render.processUntil([] { return false; }, 20);
        if (window.contains(last->mapRectToScene(last->boundingRect()))) break;
    }
    // The loop also ends when its turns run out, so the result is asserted here before the row is
    // clicked.
    ASSERT_TRUE(window.contains(last->mapRectToScene(last->boundingRect())))
        << "the last duration lies in the window after scrolling";
    EXPECT_TRUE(render.check(std::string("standby_menu_") + c.name + "_end", {"1 day", "Half a day"}));

    QTest::mouseClick(&render.window(), Qt::LeftButton, {}, centreOf(last));
    QObject* alert = render.root()->findChild<QObject*>("standbyTimeAlert");
    ASSERT_NE(alert, nullptr);
    // `form` is itself an object, so it is unwrapped before `selection` is read. The row labelled
    // "1 day" is stored as "OneDay".
    EXPECT_EQ(alert->property("form").value<QObject*>()->property("selection").toString(), "OneDay");
    EXPECT_EQ(option(render, "1 day"), nullptr) << "the list closed";
}

INSTANTIATE_TEST_SUITE_P(Windows, StandbyMenuRenderTest,
                         ::testing::Values(MenuWindowCase{"Phone", 480, 800},
                                           MenuWindowCase{"Desktop", 1280, 900}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::ui
