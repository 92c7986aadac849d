#include "ui/bridge/RobotTasksAdapter.h"

#include "core/app/AppState.h"
#include "core/models/sample/SampleData.h"
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/utility/ManualClock.h"
#include "core/utility/SystemClock.h"
#include "tests/fakes/FakeMultiRobotComsClient.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/KeyedListModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace tallyvane::ui {
namespace {

using namespace std::chrono_literals;

// The task queue's rows as the screen sees them, from the real view model over a robot-server client that
// stays disconnected (nothing is fetched) and a manual clock.
class RobotTasksAdapterTest : public ::testing::Test {
protected:
    RobotTasksAdapterTest() {
        robot.id = "r1";
        robot.name = "Ada";
        robot.robotConnectionStatus = models::RobotStatus::CONNECTED;
        tasks = models::sample::getFakeRobotTasks();
        tasks.resize(3);
        for (models::RobotTask& task : tasks) task.canStartAt = clock.now() - 1s;
        tasks[1].canStartAt = clock.now() + 5s;
        appState.setRobots({robot}, "test");
        appState.setRobotTasks({{robot.id, tasks}});
        const utility::CoroutineContextProvider contexts{guiExecutor(), guiExecutor()};
        viewModel = std::make_shared<views::robot_tasks::RobotTasksViewModel>(client, appState, resources,
                                                                              contexts, clock);
        viewModel->init(views::RobotTasksView{robot.id});
        adapter = std::make_unique<RobotTasksAdapter>(viewModel);
        // The wait-location line is worked out in the background.
        EXPECT_TRUE(processUntil([&] { return !adapter->state().value("infoTxt").toString().isEmpty(); }));
    }
    // The cancellations a clear() posts run while their coroutines are still there to take them.
    ~RobotTasksAdapterTest() override {
        viewModel->onPause();
        viewModel->clear();
        adapter.reset();
        viewModel.reset();
        for (int round = 0; round < 200; ++round) QCoreApplication::processEvents();
    }

    KeyedListModel& rows() {
        return *qobject_cast<KeyedListModel*>(qvariant_cast<QObject*>(adapter->lists().value("taskRows")));
    }

    QString countdownOf(int row) { return rows().get(row).value("countdown").toString(); }
    QString statusOf(int row) { return rows().get(row).value("statusLabel").toString(); }

    // Hands `changed` to the state store and lets the view model and the adapter take it.
    void store(std::vector<models::RobotTask> changed) {
        appState.setRobotTasks({{robot.id, std::move(changed)}});
        viewModel->updateUI();
        for (int round = 0; round < 50; ++round) QCoreApplication::processEvents();
    }

    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    fakes::FakeMultiRobotComsClient client;
    app::AppState appState;
    utility::ManualClock clock{utility::SystemClock::instance().now()};
    models::Robot robot;
    std::vector<models::RobotTask> tasks;
    std::shared_ptr<views::robot_tasks::RobotTasksViewModel> viewModel;
    std::unique_ptr<RobotTasksAdapter> adapter;
};

// Every signal a list model sends its views, but dataChanged.
struct Reshapes {
    explicit Reshapes(QAbstractItemModel& model)
        : inserted(&model, &QAbstractItemModel::rowsInserted),
          removed(&model, &QAbstractItemModel::rowsRemoved),
          moved(&model, &QAbstractItemModel::rowsMoved),
          reset(&model, &QAbstractItemModel::modelReset) {}
    int count() const { return inserted.count() + removed.count() + moved.count() + reset.count(); }
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy moved;
    QSignalSpy reset;
};

// A tick that changes a countdown's text changes that row's countdown alone: the row stays the same row, no
// other row is touched, and the state map is left as it was.
TEST_F(RobotTasksAdapterTest, ACountdownTickRewritesOnlyThatRowsCountdown) {
    ASSERT_EQ(rows().count(), 3);
    const QString before = countdownOf(1);
    ASSERT_FALSE(before.isEmpty());
    viewModel->onResume();
    for (int round = 0; round < 50; ++round) QCoreApplication::processEvents();
    QSignalSpy changed(&rows(), &QAbstractItemModel::dataChanged);
    Reshapes reshapes(rows());
    QSignalSpy stateChanged(adapter.get(), &ViewModelAdapter::stateChanged);

    clock.advance(1s);
    ASSERT_TRUE(processUntil([&] { return countdownOf(1) != before; }));
    for (int round = 0; round < 50; ++round) QCoreApplication::processEvents();

    EXPECT_EQ(reshapes.count(), 0);
    EXPECT_EQ(stateChanged.count(), 0);
    ASSERT_FALSE(changed.isEmpty());
    for (const QList<QVariant>& signal : changed) {
        EXPECT_EQ(signal.at(0).toModelIndex().row(), 1);
        EXPECT_EQ(signal.at(1).toModelIndex().row(), 1);
    }
}

// A task that changes in any field is a new row, each time it changes, back to an earlier value included;
// the rows of unchanged tasks stay.
TEST_F(RobotTasksAdapterTest, ATaskThatChangesBecomesANewRowEachTime) {
    const QString queued = statusOf(2);
    std::vector<models::RobotTask> paused = tasks;
    paused[2].status = models::RobotTaskStatus::Paused;

    for (const auto& next : {paused, tasks}) {
        Reshapes reshapes(rows());
        QSignalSpy changed(&rows(), &QAbstractItemModel::dataChanged);
        store(next);
        ASSERT_EQ(reshapes.removed.count(), 1);
        EXPECT_EQ(reshapes.removed.at(0).at(1).toInt(), 2);
        ASSERT_EQ(reshapes.inserted.count(), 1);
        EXPECT_EQ(reshapes.inserted.at(0).at(1).toInt(), 2);
        EXPECT_EQ(reshapes.moved.count() + reshapes.reset.count() + changed.count(), 0);
    }
    EXPECT_EQ(statusOf(2), queued);
    EXPECT_EQ(rows().count(), 3);
}

}  // namespace
}  // namespace tallyvane::ui
