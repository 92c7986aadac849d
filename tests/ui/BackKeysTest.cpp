/*
 * Opens a real shell window, sends it keys or the mouse's back button, and reads the navigator's
 * back stack to see whether a step back happened. The navigator asks the fixture for each route's
 * view model, which is a real one built over fakes, and the shell shows the matching page. View
 * model work is split between the GUI executor and an io_context on a second thread, so results
 * are awaited by pumping events. Each test calls `open` first, since the window exists and the
 * page is at rest only after that.
 */
#include "core/app/AppState.h"
#include "core/platform/ButtonActions.h"
#include "core/platform/IUrlOpener.h"
#include "core/platform/ReorderHapticFeedback.h"
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/services/IMLService.h"
#include "core/utility/ManualClock.h"
#include "core/views/Navigator.h"
#include "core/views/about/AboutViewModel.h"
#include "core/views/about/UpdateViewModel.h"
#include "core/views/create_pickup/CreatePickupViewModel.h"
#include "core/views/edit_quick_items/EditPickupDeliverQuickItemsViewModel.h"
#include "core/views/onboarding/OnboardingViewModel.h"
#include "core/views/pending_task/PendingTaskViewModel.h"
#include "core/views/robot_tasks/RobotTasksViewModel.h"
#include "tests/fakes/FakeMultiRobotComsClient.h"
#include "tests/fakes/FakePollPendingTasksService.h"
#include "tests/fakes/FakeTranslator.h"
#include "tests/fakes/FakeUtilityService.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/NavigationHost.h"

#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <QQuickItem>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <variant>

namespace tallyvane::ui {
namespace {

using namespace std::chrono_literals;

// Finishes without waiting on anything and gives the text back unchanged.
class NoTranslation : public services::IMLService {
public:
    utility::Awaitable<std::string> translateText(std::string text, std::string) override { co_return text; }
};

class NoHaptics : public platform::ReorderHapticFeedback {
public:
    void performHapticFeedback(platform::ReorderHapticFeedbackType) override {}
};

class NoOpener : public platform::IUrlOpener {
public:
    bool canOpenUrl(const std::string&) const override { return false; }
    void openUrl(const std::string&) override {}
};

// The first shown item of the window (its dialogs included) with this object name.
QQuickItem* shownItem(QQuickItem* item, const QString& name) {
    // An invisible item ends the search of its whole branch. The search goes depth first, an item
    // before its children, so among several items of one name the first in child order wins.
    if (!item || !item->isVisible()) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = shownItem(child, name)) return found;
    return nullptr;
}

// The real shell over the onboarding, with the pushed screens' real view models and adapters over in-memory
// peers; the I/O side runs on a thread of its own. The navigator's clock is the test's, so its back
// debounce never drops a key the test sends.
class ShellKeysTest : public ::testing::Test {
protected:
    // The request the detail shows: a detail whose request is gone leaves by itself.
    ShellKeysTest() {
        // The ids tie in with the routes of the test cases: "7" is the request the detail opens,
        // and "r-1" is the robot whose queue is opened.
        models::PendingTask request;
        request.id = "7";
        request.robot = {.id = "r-1", .name = "Robot 1"};
        request.customerRequest.summary = {
            .translateForCustomer = "Water", .translateForStaff = "Water", .translateToEnglish = "Water"};
        appState.pendingTasks.setValue({request});
    }
    ~ShellKeysTest() override {
        // The shell refers to the navigator, so it goes first. The navigator follows while the
        // fakes and the clock its view models refer to are still there.
        shell.reset();
        navigator.reset();
        // Coroutines asleep on the manual clock need the event loop to unwind, so it is pumped
        // until none is left; one that stayed would refer to a clock about to be destroyed.
        processUntil([this] { return clock.sleeperCount() == 0; });
        work.reset();
        // Stopping makes run() return even with work still queued, so the join cannot hang. The
        // join itself is required, because destroying a joinable std::thread ends the program.
        io.stop();
        ioThread.join();
    }

    // The navigator's factory: picks the view model by the alternative the route holds and passes
    // on the route's arguments where the screen has some. A route not handled here gives null, so
    // a test for a new screen needs a branch here first.
    std::shared_ptr<views::ViewModelWithLifecycle> make(const views::Route& route) {
        if (std::holds_alternative<views::OnboardingView>(route))
            return std::make_shared<views::onboarding::OnboardingViewModel>(guiExecutor());
        if (const auto* detail = std::get_if<views::PendingTaskView>(&route))
            return std::make_shared<views::pending_task::PendingTaskViewModel>(
                *detail, utility, client, translation, translator, poller, appState, resources,
                [] { return std::string("en-US"); }, guiExecutor(), clock);
        if (const auto* robot = std::get_if<views::RobotTasksView>(&route)) {
            // Unlike the other view models, this one takes its route through init after
            // construction, so it must not be returned before that call.
            auto viewModel = std::make_shared<views::robot_tasks::RobotTasksViewModel>(
                client, appState, resources,
                utility::CoroutineContextProvider{guiExecutor(), io.get_executor()}, clock);
            viewModel->init(*robot);
            return viewModel;
        }
        if (const auto* pickup = std::get_if<views::CreatePickupView>(&route))
            return std::make_shared<views::create_pickup::CreatePickupViewModel>(
                *pickup, utility, client, poller, appState, resources, guiExecutor(), clock);
        if (std::holds_alternative<views::EditPickupDeliverQuickItemsView>(route))
            return std::make_shared<views::edit_quick_items::EditPickupDeliverQuickItemsViewModel>(
                utility, appState, resources, haptics, guiExecutor(), io.get_executor());
        if (std::holds_alternative<views::AboutView>(route)) {
            // The function passed in returns false at once and ignores its stop token, so nothing
            // has to wait for it at the end of a test.
            auto update = std::make_shared<views::about::UpdateViewModel>(
                [](std::stop_token) { return false; }, resources, buttons, io.get_executor(), guiExecutor());
            return std::make_shared<views::about::AboutViewModel>("1.0", std::move(update), buttons,
                                                                  "https://example.org", guiExecutor());
        }
        return nullptr;
    }

    QQuickWindow& window() { return *shell->window(); }
    // Searches afresh on each call and gives null while nothing of that name is shown, which lets
    // tests poll it until an item appears.
    QQuickItem* item(const QString& name) { return shownItem(window().contentItem(), name); }
    QQuickItem* stack() { return window().findChild<QQuickItem*>("pageStack"); }
    // True once the pages have caught up with the navigator. The back stack changes first and the
    // pages follow, so equal depths alone could still hide a running transition, and an idle page
    // stack alone could still be one move behind.
    bool settled() {
        QQuickItem* pages = stack();
        return pages && !pages->property("busy").toBool() &&
               pages->property("depth").toInt() == static_cast<int>(navigator->backStack().value().size());
    }
    std::size_t depth() const { return navigator->backStack().value().size(); }

    // Opens the shell and pushes `route` over the onboarding, its page made and at rest.
    ::testing::AssertionResult open(const views::Route& route) {
        if (!shell->load()) return ::testing::AssertionFailure() << "the window did not open";
        navigator->setHostResumed(true);
        // The onboarding is already on the back stack, so one push makes the depth 2.
        navigator->navigateToScreen(route);
        // The window must be active as well, because Qt Quick gives an item active focus, and with
        // it the keys, in an active window.
        if (!processUntil([&] { return depth() == 2 && settled() && window().isActive(); }))
            return ::testing::AssertionFailure()
                   << "the pushed page did not come to rest: back stack " << depth() << ", pages "
                   << (stack() ? stack()->property("depth").toInt() : -1) << ", busy "
                   << (stack() && stack()->property("busy").toBool()) << ", active " << window().isActive();
        // Well past the back debounce that the move started.
        now += 10s;
        return ::testing::AssertionSuccess();
    }
    // Polls, because a step back may complete only after more events have run. Checking the route
    // as well as the depth makes sure that the one entry left is the onboarding.
    bool backAtTheStart() {
        return processUntil([&] {
            return depth() == 1 &&
                   std::holds_alternative<views::OnboardingView>(navigator->currentBackStackEntry()->route);
        });
    }

    // Members stand in order of need: the application before the window, and everything the view
    // models refer to before the navigator and the shell. Moving one can leave a reference to an
    // object not yet built or already gone.
    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    app::AppState appState;
    // Serves the waits inside the view models. No test here advances it, so a timed wait on it
    // does not come due.
    utility::ManualClock clock;
    boost::asio::io_context io;
    // Without this guard run() would return as soon as it found no work, and later work posted to
    // `io` would never run.
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work{
        io.get_executor()};
    // Starts running during construction, so `io` and `work` must be declared above it.
    std::thread ioThread{[this] { io.run(); }};
    fakes::FakeMultiRobotComsClient client;
    fakes::FakePollPendingTasksService poller;
    fakes::FakeUtilityService utility;
    fakes::FakeTranslator translator;
    NoTranslation translation;
    NoHaptics haptics;
    NoOpener opener;
    platform::ButtonActions buttons{opener, {}};
    // The navigator's own time, apart from `clock`. It moves only in `open`, which adds ten
    // seconds once the pushed page is at rest.
    std::chrono::nanoseconds now{1h};
    // Both lambdas hold `this`, and the navigator may call them from its constructor on, so all
    // that `make` uses must be declared above.
    std::unique_ptr<views::Navigator> navigator = std::make_unique<views::Navigator>(
        [this](const views::Route& route) { return make(route); }, nullptr, [this] { return now; });
    std::unique_ptr<AppShell> shell = std::make_unique<AppShell>(*navigator, resources);
};

struct ScreenCase {
    const char* name;
    views::Route route;
};

// One way of asking to go back. With `mouse` set, `key` and `modifiers` are not read.
struct BackKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The mouse's back button instead of a key.
    bool mouse = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the raw bytes of the case.
void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

void PrintTo(const BackKeyCase& c, std::ostream* out) {
    *out << c.name;
}

class ShellBackKeysTest : public ShellKeysTest,
                          public ::testing::WithParamInterface<std::tuple<ScreenCase, BackKeyCase>> {};

// Every back key, from every pushed screen, with the focus where the screen put it: one step back.
TEST_P(ShellBackKeysTest, GoesBackOneScreen) {
    const auto& [screen, key] = GetParam();
    ASSERT_TRUE(open(screen.route));
    if (key.mouse) {
        // The click lands on the pushed page itself, so it must work wherever the pointer is and
        // not just on a back arrow.
        const QPoint middle(window().width() / 2, window().height() / 2);
        QTest::mouseClick(&window(), Qt::BackButton, {}, middle);
    } else {
        QTest::keyClick(&window(), key.key, key.modifiers);
    }
    EXPECT_TRUE(backAtTheStart());
}

// Combine pairs each of the five screens with each of the four inputs, which makes 20 tests, each
// with a fresh fixture.
INSTANTIATE_TEST_SUITE_P(
    ScreensAndKeys, ShellBackKeysTest,
    ::testing::Combine(::testing::Values(ScreenCase{"RequestDetail", views::PendingTaskView{"7"}},
                                         ScreenCase{"RobotTaskQueue", views::RobotTasksView{"r-1"}},
                                         ScreenCase{"PickupAndDelivery", views::CreatePickupView{}},
                                         ScreenCase{"QuickItemsEditor",
                                                    views::EditPickupDeliverQuickItemsView{}},
                                         ScreenCase{"About", views::AboutView{}}),
                       ::testing::Values(BackKeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier},
                                         BackKeyCase{"BackSpace", Qt::Key_Backspace, Qt::NoModifier},
                                         BackKeyCase{"AltLeft", Qt::Key_Left, Qt::AltModifier},
                                         BackKeyCase{"MouseBack", Qt::Key_unknown, Qt::NoModifier, true})),
    [](const auto& info) {
        // Joins the two names, as in "RequestDetailEscape". GoogleTest wants such names unique and
        // made of letters, digits and underscores, so no spaces or dashes in the case names.
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// Keys that are not a way back leave the screen where it is: an arrow without Alt, BackSpace with Ctrl.
TEST_F(ShellKeysTest, OtherKeysStayOnTheScreen) {
    ASSERT_TRUE(open(views::AboutView{}));
    QTest::keyClick(&window(), Qt::Key_Left);
    QTest::keyClick(&window(), Qt::Key_Backspace, Qt::ControlModifier);
    QTest::keyClick(&window(), Qt::Key_A);
    // The condition never holds, so this pumps events for the whole limit. A wrong step back gets
    // time to happen before the depth is read.
    processUntil([] { return false; }, 50);
    EXPECT_EQ(depth(), 2u);
}

// In a text field BackSpace deletes; Escape still goes back.
TEST_F(ShellKeysTest, BackSpaceInATextFieldDeletesAndEscapeStillGoesBack) {
    ASSERT_TRUE(open(views::EditPickupDeliverQuickItemsView{}));
    QQuickItem* field = item("newItemField");
    ASSERT_NE(field, nullptr);
    // The letters go to whichever item has active focus, so the field takes it here and the next
    // line makes sure of it.
    field->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasActiveFocus());
    for (const char letter : std::string("Fries")) QTest::keyClick(&window(), letter);
    ASSERT_EQ(field->property("text").toString(), "Fries");
    QTest::keyClick(&window(), Qt::Key_Backspace);
    EXPECT_EQ(field->property("text").toString(), "Frie");
    // BackSpace could both delete and go back; the pause lets a late step back show up in the
    // depth.
    processUntil([] { return false; }, 50);
    EXPECT_EQ(depth(), 2u);
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_TRUE(backAtTheStart());
}

// A screen with a back action of its own gets it from the keys as from its arrow: the quick-items editor with
// an edited item asks before leaving, and stays under the question.
TEST_F(ShellKeysTest, AScreensOwnBackActionRunsForTheKeys) {
    // The same settings go to the service fake and to the app state before the page opens, so the
    // editor finds the one item "Fries" in either place.
    models::UserSettings settings;
    settings.pickupDeliverQuickItems = {"Fries"};
    utility.settings = settings;
    appState.setUserSettings(settings);
    ASSERT_TRUE(open(views::EditPickupDeliverQuickItemsView{}));
    QQuickItem* row = nullptr;
    // The rows may appear after the page has come to rest, so the row is waited for.
    ASSERT_TRUE(processUntil([&] { return (row = item("rowField")) != nullptr; }));
    row->forceActiveFocus(Qt::TabFocusReason);
    // End puts the cursor behind the last letter, so the typed "s" turns "Fries" into "Friess", an
    // edit that differs from the saved item.
    QTest::keyClick(&window(), Qt::Key_End);
    QTest::keyClick(&window(), 's');
    ASSERT_EQ(row->property("text").toString(), "Friess");
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_TRUE(processUntil([&] { return item("middleButton") != nullptr; })) << "the leave question opens";
    // The question being open does not prove that the page stayed, so events run a little longer
    // before the depth is read.
    processUntil([] { return false; }, 50);
    EXPECT_EQ(depth(), 2u);
}

}  // namespace
}  // namespace tallyvane::ui
