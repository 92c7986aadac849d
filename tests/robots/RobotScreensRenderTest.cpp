#include "core/app/AppState.h"
#include "core/models/StringKeys.h"
#include "core/models/sample/SampleData.h"
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/utility/ManualClock.h"
#include "core/utility/SystemClock.h"
#include "core/views/Navigator.h"
#include "core/views/robot_tasks/RobotTasksViewModel.h"
#include "core/views/robots/RobotCardRows.h"
#include "core/views/robots/RobotsViewModel.h"
#include "tests/fakes/FakeMultiRobotComsClient.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/RobotTasksAdapter.h"
#include "ui/bridge/RobotsAdapter.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QQuickItem>
#include <QRectF>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace tallyvane::ui {
namespace {

using namespace std::chrono_literals;

// The robot screens drawn offscreen by their real view models and adapters, over a robot-server client that
// stays disconnected (so nothing is fetched) and a manual clock.
class RobotScreensTest : public ::testing::Test {
protected:
    // The cancellations a clear() posts run while their coroutines are still there to take them.
    ~RobotScreensTest() override {
        if (m_robots) m_robots->clear();
        if (m_tasks) m_tasks->clear();
        for (int round = 0; round < 200; ++round) QCoreApplication::processEvents();
    }

    RobotsAdapter& robotsScreen(std::vector<models::Robot> robots) {
        appState.setRobots(std::move(robots), "test");
        m_robots =
            std::make_shared<views::robots::RobotsViewModel>(client, appState, resources, contexts(), clock);
        m_robotsAdapter = std::make_unique<RobotsAdapter>(m_robots);
        return *m_robotsAdapter;
    }

    RobotTasksAdapter& tasksScreen(const models::Robot& robot, std::vector<models::RobotTask> tasks) {
        appState.setRobots({robot}, "test");
        appState.setRobotTasks({{robot.id, std::move(tasks)}});
        m_tasks = std::make_shared<views::robot_tasks::RobotTasksViewModel>(client, appState, resources,
                                                                            contexts(), clock);
        m_tasks->init(views::RobotTasksView{robot.id});
        m_tasksAdapter = std::make_unique<RobotTasksAdapter>(m_tasks);
        // The wait-location line is worked out in the background.
        EXPECT_TRUE(processUntil([&] { return !m_tasks->state().value().infoTxt.empty(); }));
        return *m_tasksAdapter;
    }

    static utility::CoroutineContextProvider contexts() { return {guiExecutor(), guiExecutor()}; }

    static models::Robot robot(std::string id, std::string name, bool connected) {
        models::Robot r;
        r.id = std::move(id);
        r.name = std::move(name);
        r.robotConnectionStatus =
            connected ? models::RobotStatus::CONNECTED : models::RobotStatus::DISCONNECTED;
        r.battery = 64;
        r.androidBattery = 80;
        return r;
    }

    // Three robots: a connected one with a low battery and a temporary wait location, a disconnected one,
    // and a connected one on a route.
    std::vector<models::Robot> threeRobots() const {
        models::Robot ada = robot("r1", "Ada", true);
        ada.isBatteryLow = true;
        ada.battery = 12;
        ada.defaultLocation = models::Location{.name = "Bar"};
        ada.temporaryDefaultLocation = models::TemporaryDefaultLocation{
            .location = models::Location{.name = "Terrace"}, .expiresAt = clock.now() + 3725s};
        ada.printerConnectionStatus = models::PrinterConnectionStatus::CONNECTED;
        ada.printerStatus = models::PrinterStatus::PAPER_EMPTY;
        models::Robot bea = robot("r2", "Bea", false);
        models::Robot cy = robot("r3", "Cy", true);
        cy.currentRoute = models::Route{.routeName = "Patio loop"};
        cy.numberOfTasks = 4;
        return {ada, bea, cy};
    }

    QString text(const resources::StringResource& key, std::vector<std::string> args = {}) const {
        return QString::fromStdString(resources.getString(key, args));
    }

    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{[](const views::Route&) { return nullptr; }, nullptr};
    fakes::FakeMultiRobotComsClient client;
    app::AppState appState;
    utility::ManualClock clock{utility::SystemClock::instance().now()};
    std::shared_ptr<views::robots::RobotsViewModel> m_robots;
    std::unique_ptr<RobotsAdapter> m_robotsAdapter;
    std::shared_ptr<views::robot_tasks::RobotTasksViewModel> m_tasks;
    std::unique_ptr<RobotTasksAdapter> m_tasksAdapter;
};

QVariantMap page(ViewModelAdapter& adapter) {
    return {{"vm", QVariant::fromValue<QObject*>(&adapter)}};
}

// The visible items named `objectName` in the visual tree below `item` (delegates have no QObject parent to
// find them by).
std::vector<QQuickItem*> visibleItems(QQuickItem* item, const QString& objectName) {
    std::vector<QQuickItem*> found;
    if (!item || !item->isVisible()) return found;
    if (item->objectName() == objectName) found.push_back(item);
    for (QQuickItem* child : item->childItems())
        for (QQuickItem* inner : visibleItems(child, objectName)) found.push_back(inner);
    return found;
}

QQuickItem* visibleItem(fixtures::RenderCheck& render, const QString& objectName) {
    const std::vector<QQuickItem*> found = visibleItems(render.window().contentItem(), objectName);
    return found.size() == 1 ? found.front() : nullptr;
}

// Runs Qt's loop until `done` holds, for at most five seconds. Waiting, not a count of rounds: a card's new
// height is laid out at the window's next frame, which a busy machine may reach only after many rounds.
bool settlesTo(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, 5000);
}

QRectF sceneRect(const QQuickItem& item) {
    return item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
}

QPointF centreOf(const QQuickItem& item) {
    return item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
}

// The first item named `objectName` in the visual tree below `item`, shown or not.
QQuickItem* itemIn(QQuickItem* item, const QString& objectName) {
    if (!item) return nullptr;
    if (item->objectName() == objectName) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = itemIn(child, objectName)) return found;
    return nullptr;
}

// A tap on the card's arrow strip, along its bottom.
void tapStrip(QQuickWindow& window, const QQuickItem& card) {
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      card.mapToScene(QPointF(card.width() / 2, card.height() - 10)).toPoint());
}

// The card's height has come to rest: the clip around its rows is as tall as the rows it holds.
bool atRest(QQuickItem* card) {
    QQuickItem* clip = itemIn(card, "detailsClip");
    QQuickItem* rows = itemIn(card, "details");
    return clip && rows && clip->height() == rows->height();
}

// The wait-location line the view model works out for the card at `index` (empty while nobody follows it).
std::string waitLineOf(const views::robots::RobotsViewModel& viewModel, std::size_t index) {
    return views::robots::waitLocationOf(viewModel.state().value().cards.at(index));
}

struct GridCase {
    const char* name;
    int windowWidth;
    bool twoColumns;
};

void PrintTo(const GridCase& c, std::ostream* out) {
    *out << c.name;
}

class RobotsGridTest : public RobotScreensTest, public ::testing::WithParamInterface<GridCase> {};

// One column below 600 of window width, two from 600; a lone card in the last row keeps the others' width.
TEST_P(RobotsGridTest, LaysTheCardsOutByTheWindowWidthWithOneCardOpen) {
    AppShell shell{navigator, resources};
    RobotsAdapter& adapter = robotsScreen(threeRobots());
    fixtures::RenderCheck render({GetParam().windowWidth, 1200});
    ASSERT_TRUE(render.load(QUrl("qrc:/qt/qml/Tallyvane/screens/RobotsView.qml"), page(adapter)));
    QQuickItem* opened = visibleItem(render, "robot_r1");
    ASSERT_NE(opened, nullptr);
    tapStrip(render.window(), *opened);
    ASSERT_TRUE(settlesTo([&] { return !waitLineOf(*m_robots, 0).empty(); }));
    ASSERT_TRUE(settlesTo([&] { return opened->property("expanded").toBool() && atRest(opened); }));
    namespace keys = models::keys;
    const std::string wait = views::robots::waitLocationText(threeRobots()[0], clock.now(), resources).text;
    EXPECT_TRUE(
        render.check(std::string("robots-") + GetParam().name,
                     {text(keys::robots), text(keys::total_robots, {"3"}), "Ada", "Bea", "Cy",
                      text(keys::battery, {"12"}), QString::fromStdString(wait),
                      text(keys::current_route, {"Patio loop"}), text(keys::tasks_with_num_tasks, {"4"})}));
    EXPECT_NE(wait.find("1h 2m 5s"), std::string::npos) << wait;

    QQuickItem* adaItem = visibleItem(render, "robot_r1");
    QQuickItem* beaItem = visibleItem(render, "robot_r2");
    QQuickItem* cyItem = visibleItem(render, "robot_r3");
    ASSERT_TRUE(adaItem && beaItem && cyItem);
    // Where the window shows them: cards of different rows have different parents.
    const QRectF ada = sceneRect(*adaItem);
    const QRectF bea = sceneRect(*beaItem);
    const QRectF cy = sceneRect(*cyItem);
    EXPECT_EQ(bea.width(), ada.width());
    EXPECT_EQ(cy.width(), ada.width());
    EXPECT_EQ(cy.x(), ada.x());
    if (GetParam().twoColumns) {
        EXPECT_DOUBLE_EQ(bea.x(), ada.right() + 16);
        EXPECT_EQ(bea.y(), ada.y());
        EXPECT_DOUBLE_EQ(cy.y(), ada.bottom() + 16);
        EXPECT_LT(ada.width(), GetParam().windowWidth / 2);
    } else {
        EXPECT_EQ(bea.x(), ada.x());
        EXPECT_DOUBLE_EQ(bea.y(), ada.bottom() + 16);
        EXPECT_GT(ada.width(), GetParam().windowWidth / 2);
    }
    // The open card is the taller one; the closed card beside it does not draw the open one's rows.
    EXPECT_GT(ada.height(), bea.height());
}

INSTANTIATE_TEST_SUITE_P(Widths, RobotsGridTest,
                         ::testing::Values(GridCase{"OneColumnAt599", 599, false},
                                           GridCase{"TwoColumnsAt600", 600, true},
                                           GridCase{"TwoColumnsAt900", 900, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RobotScreensTest, AnEmptyOverviewShowsOnlyTheCountLine) {
    AppShell shell{navigator, resources};
    RobotsAdapter& adapter = robotsScreen({});
    fixtures::RenderCheck render({599, 600});
    ASSERT_TRUE(render.load(QUrl("qrc:/qt/qml/Tallyvane/screens/RobotsView.qml"), page(adapter)));
    EXPECT_TRUE(render.check("robots-empty", {text(models::keys::no_robots_found)}));
    EXPECT_EQ(visibleItem(render, "robot_r1"), nullptr);
}

// The page as the app's window holds it, the link band shown: the first robots come after the page was
// drawn, and their count line, which grows with them, still starts inside the list, below the band.
TEST_F(RobotScreensTest, InTheShellTheCountLineOfRobotsThatCameLaterStaysBelowTheBand) {
    AppShell shell{navigator, resources};
    RobotsAdapter& adapter = robotsScreen({});
    fixtures::RenderCheck render({480, 800});
    ASSERT_TRUE(render.loadInShell(QUrl("qrc:/qt/qml/Tallyvane/screens/RobotsView.qml"), page(adapter), 2));
    QQuickItem* band = itemIn(render.page(), "linkBand");
    ASSERT_NE(band, nullptr);
    band->setProperty("shown", true);
    QQuickItem* list = visibleItem(render, "robotsGrid");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(settlesTo([&] { return band->height() > 0; }));

    appState.setRobots(threeRobots(), "test");
    m_robots->updateStateFromAppState();
    ASSERT_TRUE(settlesTo([&] { return visibleItem(render, "robot_r1") != nullptr; }));
    QQuickItem* countLine = visibleItem(render, "countLine");
    ASSERT_NE(countLine, nullptr);
    ASSERT_TRUE(settlesTo(
        [&] { return countLine->property("text").toString() == text(models::keys::total_robots, {"3"}); }));
    EXPECT_TRUE(render.check("robots-in-shell", {text(models::keys::total_robots, {"3"})}));
    EXPECT_GE(sceneRect(*countLine).top(), sceneRect(*list).top());
    EXPECT_GE(sceneRect(*countLine).top(), sceneRect(*band).bottom());
}

// Scrolled, the cards go under the link band: the band's own colour stays where the first card has gone.
TEST_F(RobotScreensTest, InTheShellAScrolledListSlidesUnderTheBand) {
    AppShell shell{navigator, resources};
    RobotsAdapter& adapter = robotsScreen(threeRobots());
    fixtures::RenderCheck render({480, 800});
    ASSERT_TRUE(render.loadInShell(QUrl("qrc:/qt/qml/Tallyvane/screens/RobotsView.qml"), page(adapter), 2));
    QQuickItem* band = itemIn(render.page(), "linkBand");
    ASSERT_NE(band, nullptr);
    band->setProperty("shown", true);
    auto* list = qobject_cast<QQuickItem*>(visibleItem(render, "robotsGrid"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(settlesTo([&] { return band->height() > 0 && visibleItem(render, "robot_r1") != nullptr; }));
    const QColor bandColour = band->property("color").value<QColor>();

    // By the first card's height less a little: its lower part lies under the band.
    QQuickItem* first = visibleItem(render, "robot_r1");
    list->setProperty("contentY", list->property("contentY").toReal() + sceneRect(*first).bottom() -
                                      sceneRect(*list).top() - 4);
    ASSERT_TRUE(render.check("robots-scrolled-in-shell", {}));
    const QImage picture = render.window().grabWindow();
    const qreal scale = picture.width() / render.window().width();
    // At the band's left end, clear of its centred word, over the cards' column.
    const QPointF inBand = band->mapToScene(QPointF(40, band->height() / 2));
    EXPECT_EQ(picture.pixelColor((inBand * scale).toPoint()), bandColour);
}

// A tap on the card opens that robot's task queue; a tap on its arrow strip only opens or closes the card.
TEST_F(RobotScreensTest, ATapOnACardOpensItsQueueAndTheArrowStripOnlyToggles) {
    AppShell shell{navigator, resources};
    RobotsAdapter& adapter = robotsScreen(threeRobots());
    navigator.navigateToScreen(views::RobotsView{});
    adapter.attachEntry(navigator, navigator.currentBackStackEntry()->id);
    fixtures::RenderCheck render({900, 900});
    ASSERT_TRUE(render.load(QUrl("qrc:/qt/qml/Tallyvane/screens/RobotsView.qml"), page(adapter)));
    QQuickItem* bea = visibleItem(render, "robot_r2");
    ASSERT_NE(bea, nullptr);

    QTest::mouseClick(&render.window(), Qt::LeftButton, {}, centreOf(*bea).toPoint());
    ASSERT_TRUE(settlesTo([&] {
        return navigator.currentBackStackEntry()->route == views::Route{views::RobotTasksView{"r2"}};
    }));
    EXPECT_TRUE(settlesTo([&] { return !m_robots->state().value().navigateTo; }));
    EXPECT_FALSE(bea->property("expanded").toBool());

    QQuickItem* cy = visibleItem(render, "robot_r3");
    ASSERT_NE(cy, nullptr);
    const qreal closedHeight = cy->height();
    tapStrip(render.window(), *cy);
    // The card opens below its new rows, and the view model follows its wait-location line.
    EXPECT_TRUE(settlesTo(
        [&] { return cy->property("expanded").toBool() && atRest(cy) && cy->height() > closedHeight; }));
    EXPECT_TRUE(settlesTo([&] { return !waitLineOf(*m_robots, 2).empty(); }));
    EXPECT_EQ(navigator.backStack().value().size(), 3U);
    EXPECT_FALSE(m_robots->state().value().navigateTo);

    tapStrip(render.window(), *cy);
    EXPECT_TRUE(settlesTo([&] { return atRest(cy) && cy->height() == closedHeight; }));
    EXPECT_FALSE(cy->property("expanded").toBool());
    EXPECT_EQ(waitLineOf(*m_robots, 2), "");
}

// The cards made, shown or not, by robot id.
std::vector<QString> madeCards(QQuickItem* item) {
    std::vector<QString> ids;
    if (!item) return ids;
    if (item->objectName().startsWith("robot_")) ids.push_back(item->objectName().mid(6));
    for (QQuickItem* child : item->childItems())
        for (const QString& id : madeCards(child)) ids.push_back(id);
    return ids;
}

bool made(fixtures::RenderCheck& render, const QString& robotId) {
    const std::vector<QString> ids = madeCards(render.window().contentItem());
    return std::find(ids.begin(), ids.end(), robotId) != ids.end();
}

// Of fifty robots only the cards in or near the window are made. A card scrolled out of the window and back
// is made again, closed, over the same rows, and the view model stops working out its wait-location line as
// soon as it goes.
TEST_F(RobotScreensTest, TheOverviewMakesOnlyTheCardsNearTheWindowAndACardScrolledBackComesClosed) {
    AppShell shell{navigator, resources};
    std::vector<models::Robot> robots;
    for (int i = 0; i < 50; ++i)
        robots.push_back(robot("r" + std::to_string(i), "Robot " + std::to_string(i), i % 3 != 0));
    RobotsAdapter& adapter = robotsScreen(robots);
    QObject* rows = adapter.rowsOf("r1");
    ASSERT_NE(rows, nullptr);

    fixtures::RenderCheck render({900, 900});
    ASSERT_TRUE(render.load(QUrl("qrc:/qt/qml/Tallyvane/screens/RobotsView.qml"), page(adapter)));
    const std::size_t madeAtTheTop = madeCards(render.window().contentItem()).size();
    EXPECT_GE(madeAtTheTop, 4U);
    EXPECT_LT(madeAtTheTop, 25U);
    EXPECT_FALSE(made(render, "r49"));
    QQuickItem* open = visibleItem(render, "robot_r1");
    ASSERT_NE(open, nullptr);
    const qreal closedHeight = open->height();
    tapStrip(render.window(), *open);
    ASSERT_TRUE(settlesTo([&] { return atRest(open) && open->height() > closedHeight; }));
    ASSERT_TRUE(settlesTo([&] { return !waitLineOf(*m_robots, 1).empty(); }));

    QQuickItem* grid = render.find("robotsGrid");
    ASSERT_NE(grid, nullptr);
    QMetaObject::invokeMethod(grid, "positionViewAtEnd");
    ASSERT_TRUE(
        settlesTo([&] { return visibleItem(render, "robot_r49") != nullptr && !made(render, "r1"); }));
    EXPECT_LT(madeCards(render.window().contentItem()).size(), 25U);
    EXPECT_TRUE(render.check("robots-scrolled", {"Robot 48", "Robot 49"}));
    EXPECT_TRUE(settlesTo([&] { return waitLineOf(*m_robots, 1).empty(); }));

    QMetaObject::invokeMethod(grid, "positionViewAtBeginning");
    ASSERT_TRUE(settlesTo([&] { return visibleItem(render, "robot_r1") != nullptr; }));
    QQuickItem* again = visibleItem(render, "robot_r1");
    EXPECT_FALSE(again->property("expanded").toBool());
    EXPECT_EQ(again->property("rows").value<QObject*>(), rows);
    EXPECT_TRUE(settlesTo([&] { return atRest(again); }));
    EXPECT_EQ(again->height(), closedHeight);
    EXPECT_EQ(waitLineOf(*m_robots, 1), "");
    EXPECT_FALSE(made(render, "r49"));
}

// Opening a card lays its new rows out at once, but the card grows after them with the spring, its rows
// clipped to the height reached; it comes to rest as tall as its rows.
TEST_F(RobotScreensTest, OpeningACardGrowsItsHeightAfterItsRows) {
    AppShell shell{navigator, resources};
    RobotsAdapter& adapter = robotsScreen(threeRobots());
    fixtures::RenderCheck render({900, 900});
    ASSERT_TRUE(render.load(QUrl("qrc:/qt/qml/Tallyvane/screens/RobotsView.qml"), page(adapter)));
    QQuickItem* cy = visibleItem(render, "robot_r3");
    ASSERT_NE(cy, nullptr);
    QQuickItem* rows = itemIn(cy, "details");
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(atRest(cy));
    const qreal closedHeight = cy->height();
    const qreal closedRows = rows->height();

    tapStrip(render.window(), *cy);
    ASSERT_TRUE(settlesTo([&] { return rows->height() > closedRows; }));
    // The rows have grown; the card has not, yet.
    EXPECT_EQ(cy->height(), closedHeight);
    QQuickItem* clip = itemIn(cy, "detailsClip");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->clip());
    EXPECT_LT(clip->height(), rows->height());

    ASSERT_TRUE(settlesTo([&] { return atRest(cy); }));
    EXPECT_GT(cy->height(), closedHeight);
    const qreal openHeight = cy->height();

    // Closing takes the rows away at once, and the card shrinks after them.
    tapStrip(render.window(), *cy);
    ASSERT_TRUE(settlesTo([&] { return rows->height() == closedRows; }));
    EXPECT_EQ(cy->height(), openHeight);
    ASSERT_TRUE(settlesTo([&] { return atRest(cy); }));
    EXPECT_EQ(cy->height(), closedHeight);
}

// An open card on a page that another covers (as the task queue covers the overview) closes, and the view
// model stops following its wait-location line; the page shown again shows it closed.
TEST_F(RobotScreensTest, AnOpenCardClosesWhenItsPageIsCovered) {
    AppShell shell{navigator, resources};
    RobotsAdapter& adapter = robotsScreen(threeRobots());
    fixtures::RenderCheck render({900, 900});
    ASSERT_TRUE(render.load(QUrl("qrc:/qt/qml/Tallyvane/screens/RobotsView.qml"), page(adapter)));
    QQuickItem* ada = visibleItem(render, "robot_r1");
    ASSERT_NE(ada, nullptr);
    tapStrip(render.window(), *ada);
    ASSERT_TRUE(settlesTo([&] { return !waitLineOf(*m_robots, 0).empty(); }));
    ASSERT_TRUE(ada->property("expanded").toBool());

    render.root()->setVisible(false);
    EXPECT_FALSE(ada->property("expanded").toBool());
    EXPECT_EQ(waitLineOf(*m_robots, 0), "");
    render.root()->setVisible(true);
    EXPECT_FALSE(ada->property("expanded").toBool());
    EXPECT_TRUE(settlesTo([&] { return atRest(ada); }));
}

// A robot whose battery changed rewrites that one text of its card: the card's texts stay the same items
// (marked before the change) and the others read as before.
TEST_F(RobotScreensTest, ANewBatteryRewritesOnlyThatTextOfTheCard) {
    AppShell shell{navigator, resources};
    std::vector<models::Robot> robots = threeRobots();
    RobotsAdapter& adapter = robotsScreen(robots);
    fixtures::RenderCheck render({900, 900});
    ASSERT_TRUE(render.load(QUrl("qrc:/qt/qml/Tallyvane/screens/RobotsView.qml"), page(adapter)));
    QQuickItem* cy = visibleItem(render, "robot_r3");
    ASSERT_NE(cy, nullptr);
    auto texts = [&] {
        std::vector<QQuickItem*> found;
        for (QQuickItem* details : visibleItems(cy, "details"))
            for (QQuickItem* child : details->childItems())
                if (child->inherits("QQuickText")) found.push_back(child);
        return found;
    };
    auto textOf = [](QQuickItem* item) { return item->property("text").toString(); };
    const std::vector<QQuickItem*> before = texts();
    ASSERT_EQ(before.size(), 11U);  // the name and ten rows
    std::vector<QString> read;
    for (QQuickItem* item : before) {
        item->setProperty("markedBeforeTheChange", true);
        read.push_back(textOf(item));
    }
    const QString oldBattery = text(models::keys::battery, {"64"});
    const QString newBattery = text(models::keys::battery, {"63"});
    ASSERT_NE(std::find(read.begin(), read.end(), oldBattery), read.end());

    robots[2].battery = 63;
    appState.setRobots(robots, "test");
    m_robots->updateStateFromAppState();
    ASSERT_TRUE(settlesTo([&] {
        const auto now = texts();
        return std::any_of(now.begin(), now.end(),
                           [&](QQuickItem* item) { return textOf(item) == newBattery; });
    }));

    const std::vector<QQuickItem*> after = texts();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_TRUE(after[i]->property("markedBeforeTheChange").toBool()) << "text " << i << " was made anew";
        EXPECT_EQ(textOf(after[i]), read[i] == oldBattery ? newBattery : read[i]) << "text " << i;
    }
}

// The sample queue of 51 tasks, the second counting down; the first is running, so no start button.
// A robot's queue as the app's window holds it, band shown and scrolled: its rows go under the band too.
TEST_F(RobotScreensTest, InTheShellAScrolledTaskQueueSlidesUnderTheBand) {
    AppShell shell{navigator, resources};
    models::Robot ada = robot("r1", "Ada", true);
    RobotTasksAdapter& adapter = tasksScreen(ada, models::sample::getFakeRobotTasks());
    fixtures::RenderCheck render({480, 800});
    ASSERT_TRUE(
        render.loadInShell(QUrl("qrc:/qt/qml/Tallyvane/screens/RobotTasksView.qml"), page(adapter), 2));
    QQuickItem* band = itemIn(render.page(), "linkBand");
    ASSERT_NE(band, nullptr);
    band->setProperty("shown", true);
    QQuickItem* list = visibleItem(render, "taskList");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(settlesTo([&] { return band->height() > 0; }));
    list->setProperty("contentY", list->property("contentY").toReal() + 300);
    ASSERT_TRUE(render.check("robot-tasks-scrolled-in-shell", {}));
    const QImage picture = render.window().grabWindow();
    const qreal scale = picture.width() / render.window().width();
    const QPointF inBand = band->mapToScene(QPointF(40, band->height() / 2));
    EXPECT_EQ(picture.pixelColor((inBand * scale).toPoint()), band->property("color").value<QColor>());
}

TEST_F(RobotScreensTest, TheTaskQueueShowsItsRowsWithOneCountdown) {
    AppShell shell{navigator, resources};
    std::vector<models::RobotTask> tasks = models::sample::getFakeRobotTasks();
    ASSERT_EQ(tasks.size(), 51U);
    for (models::RobotTask& task : tasks) task.canStartAt = clock.now() - 1s;
    tasks[1].canStartAt = clock.now() + 59'001ms;
    models::Robot ada = robot("r1", "Ada", true);
    ada.defaultLocation = models::Location{.name = "Bar"};
    RobotTasksAdapter& adapter = tasksScreen(ada, tasks);

    fixtures::RenderCheck render({599, 900});
    ASSERT_TRUE(render.load(QUrl("qrc:/qt/qml/Tallyvane/screens/RobotTasksView.qml"), page(adapter)));
    namespace keys = models::keys;
    const auto rows = m_tasks->state().value().taskRows;
    ASSERT_EQ(rows.size(), 51U);
    EXPECT_TRUE(
        render.check("robot-tasks",
                     {"Ada " + text(keys::tasks), text(keys::total_robot_tasks_to_do, {"51"}),
                      text(keys::current_wait_location, {"Bar"}), QString::fromStdString(rows[0].description),
                      QString::fromStdString(rows[0].statusLabel),
                      QString::fromStdString(rows[1].createdText), text(keys::can_start_in, {"1m 0s"})}));
    EXPECT_FALSE(render.find("startNextTask")->isVisible());
    EXPECT_FALSE(render.find("resetWaitLocation")->isVisible());
}

TEST_F(RobotScreensTest, WithoutARobotTheTitleSaysRobot) {
    AppShell shell{navigator, resources};
    RobotTasksAdapter& adapter = tasksScreen(robot("r9", "Zed", true), {});
    appState.setRobots({}, "test");
    m_tasks->updateUI();
    ASSERT_TRUE(processUntil([&] { return !m_tasks->state().value().robot; }));
    fixtures::RenderCheck render({599, 600});
    ASSERT_TRUE(render.load(QUrl("qrc:/qt/qml/Tallyvane/screens/RobotTasksView.qml"), page(adapter)));
    EXPECT_TRUE(
        render.check("robot-tasks-empty", {text(models::keys::robot) + " " + text(models::keys::tasks),
                                           text(models::keys::no_robot_tasks_to_do)}));
}

// The cancel button asks the view model to confirm deleting that row's task; the moves offered to assistive
// technology report a reorder only where one is possible, and the screen sends it nowhere.
TEST_F(RobotScreensTest, TheListsButtonsReachTheViewModelAndItsMovesChangeNothing) {
    AppShell shell{navigator, resources};
    std::vector<models::RobotTask> tasks = models::sample::getFakeRobotTasks();
    tasks.resize(3);
    RobotTasksAdapter& adapter = tasksScreen(robot("r1", "Ada", true), tasks);
    fixtures::RenderCheck render({599, 900});
    ASSERT_TRUE(render.load(QUrl("qrc:/qt/qml/Tallyvane/screens/RobotTasksView.qml"), page(adapter)));
    QQuickItem* list = render.find("taskList");
    ASSERT_NE(list, nullptr);

    QSignalSpy reorders(list, SIGNAL(reorder(int, int)));
    auto move = [&](const char* name, int position) {
        QVariant performed;
        QMetaObject::invokeMethod(list, name, Q_RETURN_ARG(QVariant, performed), Q_ARG(QVariant, position));
        return performed.toBool();
    };
    EXPECT_FALSE(move("moveUp", 0));
    EXPECT_FALSE(move("moveDown", 2));
    EXPECT_TRUE(move("moveDown", 0));
    EXPECT_TRUE(move("moveUp", 2));
    ASSERT_EQ(reorders.count(), 2);
    EXPECT_EQ(reorders.at(0), (QVariantList{0, 1}));
    EXPECT_EQ(reorders.at(1), (QVariantList{2, 1}));
    EXPECT_EQ(m_tasks->state().value().robotTasks, tasks);

    // The second row's cancel button.
    std::vector<QQuickItem*> buttons = visibleItems(list, "deleteTask");
    ASSERT_EQ(buttons.size(), 3U);
    std::sort(buttons.begin(), buttons.end(),
              [](QQuickItem* a, QQuickItem* b) { return centreOf(*a).y() < centreOf(*b).y(); });
    QTest::mouseClick(&render.window(), Qt::LeftButton, {}, centreOf(*buttons[1]).toPoint());
    ASSERT_TRUE(settlesTo([&] { return m_tasks->state().value().showDeleteAlert; }));
    EXPECT_EQ(m_tasks->state().value().taskToDelete, tasks[1]);
    const QString description = QString::fromStdString(m_tasks->state().value().taskToDeleteDescription);
    ASSERT_TRUE(settlesTo([&] {
        return render.showsText(
            text(models::keys::are_you_sure_you_want_to_delete, {description.toStdString()}));
    }));
    EXPECT_TRUE(render.check("robot-tasks-delete", {text(models::keys::delete_)}));
}

// The reset button asks for a confirmation; confirming sends the reset and clears the temporary wait location
// at once, closing the dialogs.
TEST_F(RobotScreensTest, ConfirmingTheResetClearsTheTemporaryWaitLocation) {
    AppShell shell{navigator, resources};
    models::Robot ada = robot("r1", "Ada", true);
    ada.temporaryDefaultLocation = models::TemporaryDefaultLocation{
        .location = models::Location{.name = "Terrace"}, .expiresAt = clock.now() + 1h};
    RobotTasksAdapter& adapter = tasksScreen(ada, {});
    ASSERT_TRUE(settlesTo([&] { return m_tasks->state().value().showResetDefaultLocationBtn; }));
    fixtures::RenderCheck render({599, 600});
    ASSERT_TRUE(render.load(QUrl("qrc:/qt/qml/Tallyvane/screens/RobotTasksView.qml"), page(adapter)));

    QQuickItem* reset = visibleItem(render, "resetWaitLocation");
    ASSERT_NE(reset, nullptr);
    QTest::mouseClick(&render.window(), Qt::LeftButton, {}, centreOf(*reset).toPoint());
    ASSERT_TRUE(settlesTo([&] { return m_tasks->state().value().showWarnAlert; }));
    const QString question = text(models::keys::are_you_sure_you_want_to_reset_wait_location);
    ASSERT_TRUE(settlesTo([&] { return render.showsText(question); }));
    EXPECT_TRUE(render.check("robot-tasks-reset", {text(models::keys::confirmation), question}));

    QQuickItem* confirm = visibleItem(render, "confirmButton");
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(&render.window(), Qt::LeftButton, {}, centreOf(*confirm).toPoint());
    ASSERT_TRUE(settlesTo([&] {
        const auto state = m_tasks->state().value();
        return !appState.getRobots().at(0).temporaryDefaultLocation && !state.showWarnAlert &&
               !state.showLoadingAlert && !state.showResetDefaultLocationBtn;
    }));
    EXPECT_EQ(m_tasks->state().value().errorAlert, std::nullopt);
    const auto sent = client.sentMessages();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].type, robotlink::ZorvClientMessageType::ResetTempDefaultLocation);
    EXPECT_EQ(sent[0].robotId, "r1");
}

}  // namespace
}  // namespace tallyvane::ui
