/*
 * Checks how a view model's state and event streams reach a ViewModelAdapter through the binding
 * functions: navigation flags, plain events, debounced toasts, the state map and keyed lists. Each
 * test binds a MoveViewModel to an adapter, changes the model, then looks at the adapter's signals
 * and maps or at the navigator's back stack. Work queued on the GUI executor runs when the test
 * turns the event loop, through processUntil or processEvents. The event tests also wait for the
 * subscription count to change before they emit, because a text emitted without a subscriber is
 * lost.
 */
#include "core/utility/EventStream.h"
#include "core/utility/ManualClock.h"
#include "core/views/Navigator.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/StateBinding.h"
#include "ui/bridge/ToastBinding.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <gtest/gtest.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/describe.hpp>

#include <QAbstractListModel>
#include <QSignalSpy>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace tallyvane::ui {
namespace sample_moves {

struct Task {
    std::string id;
    int count = 0;
    bool operator==(const Task&) const = default;
};
// The order matters to the list test: `count` is described second and is read there as the role
// Qt::UserRole + 1.
BOOST_DESCRIBE_STRUCT(Task, (), (id, count))

struct MoveState {
    bool shouldGoBack = false;
    std::vector<Task> tasks;
    int revision = 0;
    bool operator==(const MoveState&) const = default;
};
BOOST_DESCRIBE_STRUCT(MoveState, (), (shouldGoBack, tasks, revision))

class MoveViewModel : public views::ViewModelWithState<MoveState> {
public:
    using ViewModelWithState::ViewModelWithState;
    void askToGoBack() {
        updateState([](MoveState& s) { s.shouldGoBack = true; });
    }
    void onGoBackTaken() {
        // Counted in the same call that clears the flag, so a test that has seen `taken` rise can
        // check the flag at once.
        ++taken;
        updateState([](MoveState& s) { s.shouldGoBack = false; });
    }
    void setTasks(std::vector<Task> tasks) {
        updateState([&](MoveState& s) {
            s.tasks = std::move(tasks);
            // Goes up with each call, which lets a test wait until the adapter's state map has
            // caught up with a given change.
            ++s.revision;
        });
    }
    utility::EventStream<std::string> snackbarError;
    int taken = 0;
};

}  // namespace sample_moves

namespace {

using sample_moves::MoveState;
using sample_moves::MoveViewModel;
using sample_moves::Task;
using namespace std::chrono_literals;

class AdapterBindingTest : public ::testing::Test {
protected:
    // Leaves two entries on the back stack, the start screen below and the settings on top, so a
    // single step back is seen as 2 becoming 1.
    AdapterBindingTest() {
        navigator.navigateToScreen(views::SettingsView{});
        navigator.setHostResumed(true);
    }

    std::shared_ptr<MoveViewModel> makeViewModel() { return std::make_shared<MoveViewModel>(guiExecutor()); }

    // Emits on the GUI executor, then runs the loop until the emit has finished.
    void emitText(utility::EventStream<std::string>& stream, const std::string& text) {
        // The coroutine holds `done`, `stream` and `text` by reference, so this function has to
        // stay until the emit has finished.
        bool done = false;
        boost::asio::co_spawn(
            guiExecutor(),
            [&]() -> utility::Awaitable<void> {
                auto emitting = stream.emit(text);
                co_await std::move(emitting);
                done = true;
            },
            boost::asio::detached);
        // A failed ASSERT returns from this helper alone; the calling test goes on.
        ASSERT_TRUE(processUntil([&] { return done; }));
        // One more turn for handlers the emit may have left queued, before the caller counts
        // signals.
        QCoreApplication::processEvents();
    }

    // Declared first so that the application exists before the other members and the test body
    // need it.
    QGuiApplication& app = guiApp();
    // The navigator reads its time from here through the lambda below, so this member must be
    // initialised before it.
    std::chrono::nanoseconds now{100s};
    views::Navigator navigator{{}, nullptr, [this] { return now; }};
};

TEST_F(AdapterBindingTest, AFlagTurningTrueBacksOutOfTheAdaptersOwnEntryOnceAndClearsTheFlag) {
    auto viewModel = makeViewModel();
    ViewModelAdapter adapter;
    bindNavigationFlag(
        adapter, viewModel->state(), [](const MoveState& s) { return s.shouldGoBack; },
        ViewModelAdapter::backStep(false), [viewModel] { viewModel->onGoBackTaken(); });
    adapter.attachEntry(navigator, navigator.currentBackStackEntry()->id);
    // The flag is still false here, so turning the loop must leave both entries in place.
    QCoreApplication::processEvents();
    ASSERT_EQ(navigator.backStack().value().size(), 2u);

    viewModel->askToGoBack();
    ASSERT_TRUE(processUntil([&] { return viewModel->taken == 1; }));
    EXPECT_EQ(navigator.backStack().value().size(), 1u);
    EXPECT_FALSE(viewModel->state().value().shouldGoBack);
    // Extra turns give a wrongly repeated move the chance to show up; `taken` must stay at 1.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(viewModel->taken, 1);
}

// The entry under the top one asks to go back: the request is taken, but nothing is popped.
TEST_F(AdapterBindingTest, AMoveOfAnEntryThatIsNotOnTopPopsNothing) {
    auto viewModel = makeViewModel();
    ViewModelAdapter adapter;
    bindNavigationFlag(
        adapter, viewModel->state(), [](const MoveState& s) { return s.shouldGoBack; },
        ViewModelAdapter::backStep(false), [viewModel] { viewModel->onGoBackTaken(); });
    adapter.attachEntry(navigator, navigator.backStack().value().front().id);
    viewModel->askToGoBack();
    ASSERT_TRUE(processUntil([&] { return viewModel->taken == 1; }));
    EXPECT_EQ(navigator.backStack().value().size(), 2u);
}

// With the flag already up when it is bound, the request waits for an entry. attachEntry then
// makes the move within its own call, so the checks after it need no turn of the loop.
TEST_F(AdapterBindingTest, AMoveAskedForBeforeTheEntryIsKnownIsMadeWhenItIs) {
    auto viewModel = makeViewModel();
    viewModel->askToGoBack();
    ViewModelAdapter adapter;
    bindNavigationFlag(
        adapter, viewModel->state(), [](const MoveState& s) { return s.shouldGoBack; },
        ViewModelAdapter::backStep(false), [viewModel] { viewModel->onGoBackTaken(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(viewModel->taken, 0);
    adapter.attachEntry(navigator, navigator.currentBackStackEntry()->id);
    EXPECT_EQ(viewModel->taken, 1);
    EXPECT_EQ(navigator.backStack().value().size(), 1u);
}

TEST_F(AdapterBindingTest, EventsReachQmlOnlyWhileTheEntryIsStarted) {
    auto viewModel = makeViewModel();
    ViewModelAdapter adapter;
    bindEvents(adapter, "snackbarError", viewModel->snackbarError);
    QSignalSpy events(&adapter, &ViewModelAdapter::event);

    emitText(viewModel->snackbarError, "lost before the start");
    adapter.setStarted(true);
    // Subscribing and unsubscribing are waited for, since an emit sent too early would test the
    // wrong state. Of the three texts, one arrives while the stream has its subscriber.
    ASSERT_TRUE(processUntil([&] { return viewModel->snackbarError.subscriptionCount() == 1; }));
    emitText(viewModel->snackbarError, "shown");
    adapter.setStarted(false);
    ASSERT_TRUE(processUntil([&] { return viewModel->snackbarError.subscriptionCount() == 0; }));
    emitText(viewModel->snackbarError, "lost after the stop");

    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0][0].toString(), "snackbarError");
    EXPECT_EQ(events[0][1].toString(), "shown");
}

// Toasts go through the core's feed: debounced, and only while the entry is started.
TEST_F(AdapterBindingTest, ToastsReachQmlDebouncedAndOnlyWhileTheEntryIsStarted) {
    auto viewModel = makeViewModel();
    // For the whole process: a wake-up already on its way may reach the clock after the feed has gone.
    static utility::ManualClock clock;
    {
        ViewModelAdapter adapter;
        bindToasts(adapter, viewModel->snackbarError, views::frame::BetterToastType::Warn, clock);
        QSignalSpy toasts(&adapter, &ViewModelAdapter::toast);

        emitText(viewModel->snackbarError, "lost while stopped");
        adapter.setStarted(true);
        ASSERT_TRUE(processUntil([&] { return viewModel->snackbarError.subscriptionCount() == 1; }));
        emitText(viewModel->snackbarError, "first of a burst");
        emitText(viewModel->snackbarError, "last of a burst");
        // Both texts were emitted at the same clock time, so the quiet time ends 300 ms later. At
        // 299 ms there is no toast; the last millisecond brings one, with the later text.
        clock.advance(299ms);
        QCoreApplication::processEvents();
        EXPECT_EQ(toasts.size(), 0);
        clock.advance(1ms);
        ASSERT_TRUE(processUntil([&] { return toasts.size() == 1; }));
        EXPECT_EQ(toasts[0][0].toString(), "Warn");
        EXPECT_EQ(toasts[0][1].toString(), "last of a burst");

        // A text still waiting out its quiet time when the entry stops is dropped.
        emitText(viewModel->snackbarError, "dropped");
        adapter.setStarted(false);
        // Far beyond the 300 ms, so a text that was still pending would have come out by now.
        clock.advance(1s);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(toasts.size(), 1);
    }
}

// A listed member is a keyed model under `lists`, and it is not converted into the state map as well.
TEST_F(AdapterBindingTest, AListedMemberIsAKeyedModelAndLeftOutOfTheStateMap) {
    auto viewModel = makeViewModel();
    viewModel->setTasks({{"a", 1}, {"b", 2}});
    ViewModelAdapter adapter;
    bindState(adapter, viewModel->state(), {"tasks"});
    bindList(
        adapter, "tasks", viewModel->state(), [](const MoveState& s) { return s.tasks; },
        [](const Task& t) { return t.id; });
    // Read straight after binding: the current state is already in the map, with revision 1 from
    // the one setTasks call.
    EXPECT_FALSE(adapter.state().contains("tasks"));
    EXPECT_EQ(adapter.state().value("revision").toInt(), 1);
    auto* model = qobject_cast<QAbstractListModel*>(adapter.lists().value("tasks").value<QObject*>());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->rowCount(), 2);

    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // Only the count of "b" differs, 2 becoming 5. Matched by id, that is one dataChanged for row
    // 1, while "a" in row 0 stays untouched.
    viewModel->setTasks({{"a", 1}, {"b", 5}});
    ASSERT_TRUE(processUntil([&] { return adapter.state().value("revision").toInt() == 2; }));
    // The list has a binding of its own, so the map reaching revision 2 does not show that the
    // model has changed too.
    ASSERT_TRUE(processUntil([&] { return changed.size() == 1; }));
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(model->data(model->index(1), Qt::UserRole + 1).toInt(), 5);
}

}  // namespace
}  // namespace tallyvane::ui
