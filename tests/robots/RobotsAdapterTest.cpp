#include "ui/bridge/RobotsAdapter.h"

#include "tests/robots/RobotScreenFixture.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/KeyedListModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace tallyvane::ui {
namespace {

using namespace views::testing;

// The robots overview's card list as the screen sees it, fed by GetRobots replies of the fake robot server
// through the real client.
class RobotsAdapterTest : public RobotScreenFixture {
protected:
    RobotsAdapterTest() {
        answer(ClientType::GetRobots, [this](const ClientMessage& asked) {
            std::lock_guard lock(m_robotsMutex);
            return ServerMessage{.id = asked.id,
                                 .type = ServerType::Robots,
                                 .robotsResponse = robotlink::RobotsResponse{m_robots}};
        });
        connect();
        m_viewModel = std::make_shared<views::robots::RobotsViewModel>(client(), appState, m_strings,
                                                                       contexts, m_vmClock);
        m_adapter = std::make_unique<RobotsAdapter>(m_viewModel);
    }
    ~RobotsAdapterTest() override {
        m_pool.stop();
        m_adapter.reset();
        m_viewModel.reset();
        for (int round = 0; round < 50; ++round) QCoreApplication::processEvents();
    }

    void serve(std::vector<models::Robot> robots) {
        std::lock_guard lock(m_robotsMutex);
        m_robots = std::move(robots);
    }

    // One fetch, then every delivery it posted to the GUI thread.
    void fetch() {
        runOn(m_pool.executor(), m_viewModel->getRobots());
        for (int round = 0; round < 50; ++round) QCoreApplication::processEvents();
    }

    KeyedListModel* rowsOf(const char* robotId) {
        return qobject_cast<KeyedListModel*>(m_adapter->rowsOf(QString::fromUtf8(robotId)));
    }

    KeyedListModel& cards() {
        return *qobject_cast<KeyedListModel*>(qvariant_cast<QObject*>(m_adapter->lists().value("cards")));
    }

    // The argument of the card's row with `key`.
    QString argumentOf(int card, const QString& key) {
        const QVariantList rows = cards().get(card).value("rows").toList();
        for (const QVariant& row : rows)
            if (row.toMap().value("key").toString() == key) return row.toMap().value("argument").toString();
        return "no row";
    }

    static std::vector<models::Robot> threeRobots() {
        std::vector<models::Robot> robots{robot("r1", "Ada"), robot("r2", "Bo"), robot("r3", "Cy")};
        for (models::Robot& r : robots) r.battery = 50;
        return robots;
    }

    QGuiApplication& m_app = guiApp();
    std::mutex m_robotsMutex;
    std::vector<models::Robot> m_robots;
    std::shared_ptr<views::robots::RobotsViewModel> m_viewModel;
    std::unique_ptr<RobotsAdapter> m_adapter;
};

struct ReplyCase {
    const char* name;
    // Changes the three robots of the first reply into those of the second.
    std::function<void(std::vector<models::Robot>&)> change;
    // The rows each dataChanged signal covers, first and last.
    std::vector<std::pair<int, int>> changedRows;
};

void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.name;
}

class RobotsAdapterReplyTest : public RobotsAdapterTest, public ::testing::WithParamInterface<ReplyCase> {};

// A reply tells the card list only what changed: one dataChanged per changed card (none for a reply equal
// to the last), never a reset, an insertion, a removal or a move.
TEST_P(RobotsAdapterReplyTest, SignalsOnlyTheCardsThatChanged) {
    std::vector<models::Robot> robots = threeRobots();
    serve(robots);
    fetch();
    ASSERT_EQ(cards().count(), 3);

    QSignalSpy changed(&cards(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&cards(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&cards(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&cards(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&cards(), &QAbstractItemModel::rowsMoved);
    GetParam().change(robots);
    serve(robots);
    fetch();

    std::vector<std::pair<int, int>> changedRows;
    for (const QList<QVariant>& signal : changed)
        changedRows.emplace_back(signal.at(0).toModelIndex().row(), signal.at(1).toModelIndex().row());
    EXPECT_EQ(changedRows, GetParam().changedRows);
    EXPECT_EQ(reset.count() + inserted.count() + removed.count() + moved.count(), 0);
    for (int card = 0; card < 3; ++card)
        EXPECT_EQ(argumentOf(card, "battery"),
                  QString::number(robots[static_cast<std::size_t>(card)].battery));
}

INSTANTIATE_TEST_SUITE_P(Replies, RobotsAdapterReplyTest,
                         ::testing::Values(ReplyCase{"Unchanged", [](std::vector<models::Robot>&) {}, {}},
                                           ReplyCase{"OneBattery",
                                                     [](std::vector<models::Robot>& r) { r[1].battery = 49; },
                                                     {{1, 1}}},
                                           ReplyCase{"FirstAndLast",
                                                     [](std::vector<models::Robot>& r) {
                                                         r[0].battery = 49;
                                                         r[2].isCharging = true;
                                                     },
                                                     {{0, 0}, {2, 2}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each card's rows are a list of their own: a new battery signals that one row of that card, naming only its
// argument, and the rows of the other cards send nothing.
TEST_F(RobotsAdapterTest, ANewBatterySignalsOnlyThatRowOfThatCard) {
    std::vector<models::Robot> robots = threeRobots();
    serve(robots);
    fetch();
    ASSERT_NE(rowsOf("r1"), nullptr);
    ASSERT_NE(rowsOf("r2"), nullptr);
    ASSERT_NE(rowsOf("r3"), nullptr);
    int battery = -1;
    for (int row = 0; row < rowsOf("r2")->count(); ++row)
        if (rowsOf("r2")->get(row).value("key").toString() == "battery") battery = row;
    ASSERT_GE(battery, 0);
    // Read once, as a drawn card does, so a change names its roles.
    for (const char* id : {"r1", "r2", "r3"})
        for (int row = 0; row < rowsOf(id)->count(); ++row) rowsOf(id)->get(row);

    QSignalSpy first(rowsOf("r1"), &QAbstractItemModel::dataChanged);
    QSignalSpy second(rowsOf("r2"), &QAbstractItemModel::dataChanged);
    QSignalSpy third(rowsOf("r3"), &QAbstractItemModel::dataChanged);
    QSignalSpy reshaped(rowsOf("r2"), &QAbstractItemModel::layoutChanged);
    robots[1].battery = 49;
    serve(robots);
    fetch();

    EXPECT_EQ(first.count() + third.count() + reshaped.count(), 0);
    ASSERT_EQ(second.count(), 1);
    EXPECT_EQ(second.at(0).at(0).toModelIndex().row(), battery);
    EXPECT_EQ(second.at(0).at(1).toModelIndex().row(), battery);
    const QHash<int, QByteArray> roles = rowsOf("r2")->roleNames();
    QList<QByteArray> named;
    for (const QVariant& role : second.at(0).at(2).toList()) named.append(roles.value(role.toInt()));
    EXPECT_EQ(named, QList<QByteArray>{"argument"});
    EXPECT_EQ(rowsOf("r2")->get(battery).value("argument").toString(), "49");
}

// The rows an open card adds are made when a card first asks for them, and then follow the card: its
// wait-location line comes while a card follows it.
TEST_F(RobotsAdapterTest, TheOpenCardsRowsAreMadeOnDemandAndFollowTheirCard) {
    serve(threeRobots());
    fetch();
    ASSERT_NE(rowsOf("r2"), nullptr);
    EXPECT_EQ(m_adapter->moreRowsOf("r9"), nullptr);
    auto* more = qobject_cast<KeyedListModel*>(m_adapter->moreRowsOf("r2"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(m_adapter->moreRowsOf("r2"), more);
    EXPECT_EQ(more->count(), static_cast<int>(m_viewModel->state().value().cards.at(1).moreRows.size()));
    EXPECT_EQ(more->get(0).value("argument").toString(), "");

    m_adapter->watchWaitLocation("r2", true);
    for (int round = 0; round < 50; ++round) QCoreApplication::processEvents();
    EXPECT_EQ(more->get(0).value("argument").toString(), "<current_wait_location:<unknown>>");
    m_adapter->watchWaitLocation("r2", false);
    for (int round = 0; round < 50; ++round) QCoreApplication::processEvents();
    EXPECT_EQ(more->get(0).value("argument").toString(), "");
}

// A robot that leaves the list takes its card's rows along; one that comes gets rows of its own.
TEST_F(RobotsAdapterTest, RowsComeAndGoWithTheirRobots) {
    std::vector<models::Robot> robots = threeRobots();
    serve(robots);
    fetch();
    ASSERT_NE(rowsOf("r1"), nullptr);

    robots.erase(robots.begin());
    robots.push_back(robot("r4", "Di"));
    serve(robots);
    fetch();

    EXPECT_EQ(rowsOf("r1"), nullptr);
    ASSERT_NE(rowsOf("r4"), nullptr);
    EXPECT_EQ(rowsOf("r4")->get(0).value("argument").toString(), "Di");
    EXPECT_EQ(cards().count(), 3);
}

}  // namespace
}  // namespace tallyvane::ui
