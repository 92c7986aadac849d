/*
 * Drives the quick-actions page with taps and follows the effect through the view model to the
 * messages a fake robot server receives, and back to the texts on screen. The fixture's `open`
 * stores a location, builds the view model, adapter and window, and must run before an item is
 * looked up or tapped. A test that sends a task calls `connect` before it. Because nothing moves
 * unless the loops are turned, the tests wait on a condition after an action instead of checking
 * at once. Teardown takes the objects apart in a fixed order and then drains both loops.
 */
#include "core/robotlink/PollPendingTasksService.h"
#include "core/utility/SystemClock.h"
#include "tests/fixtures/FakePermissions.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/quick_actions/QuickActionsFixture.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/HomeMenuAdapter.h"
#include "ui/bridge/QuickActionsAdapter.h"

#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/describe/enum_to_string.hpp>

#include <functional>
#include <memory>

namespace tallyvane::ui {
namespace {

using views::quick_actions::QuickActionsViewModel;
using views::quick_actions::testing::QuickActionsUtilityService;

// The quick-actions page over its real adapter and view model, the real robot-server client and the fake
// robot server. The view model runs on a loop of its own that the test turns together with Qt's, both on
// this thread: the staff tap and the test turns the loops until what follows is there, a bounded number of
// rounds.
class QuickActionsScreenTest : public robotlink::testing::RobotClientFixture {
protected:
    // Registers a default reply before a test starts. It carries the id of the request it answers,
    // and the robot name "Robo" that it returns shows up later in "Task accepted by Robo".
    QuickActionsScreenTest() {
        answer(robotlink::ZorvClientMessageType::RunRobotAction,
               [](const robotlink::ZorvClientMessage& asked) {
                   return robotlink::ZorvServerMessage{
                       .id = asked.id,
                       .type = robotlink::ZorvServerMessageType::RunRobotActionResponse,
                       .runRobotActionResponse = robotlink::RunRobotActionResponse{
                           .robot = models::Robot{.id = "r1", .name = "Robo"}}};
               });
    }

    ~QuickActionsScreenTest() override {
        // The view model is null when `open` was not called or did not get that far.
        if (viewModel) {
            viewModel->onPause();
            viewModel->clear();
        }
        // The window goes first because its page holds the adapter as `vm`. The adapter follows
        // before the view model it was made from, and the poller goes last because the view model
        // was given a reference to it.
        render.reset();
        delete adapter;
        viewModel.reset();
        poller.reset();
        // What was cancelled ends here, while the client's pool still runs; the loop returns once out of
        // work.
        mainLoop.restart();
        // Ten seconds is the upper limit, not a fixed wait.
        mainLoop.run_for(std::chrono::seconds(10));
        // Handles Qt events that the teardown has left in the queue, while the application and
        // shell still exist.
        for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    }

    // Turns the view model's loop and Qt's until `done` holds; false when the rounds run out first.
    bool pumpUntil(const std::function<bool()>& done, int rounds = 20000) {
        // The condition is tested before a round, so one that already holds costs nothing. With
        // the default of 20000 rounds of up to a millisecond each, a wait gives up after roughly
        // 20 seconds plus the time Qt takes.
        for (int i = 0; i < rounds && !done(); ++i) {
            // An io_context that has run out of work counts as stopped, and run_for would then
            // return at once without running handlers added since.
            mainLoop.restart();
            mainLoop.run_for(std::chrono::milliseconds(1));
            QCoreApplication::processEvents();
        }
        // Tests once more, so a condition met in the very last round still counts.
        return done();
    }

    // Prepares the page in the order its parts depend on each other: location data, poller, view
    // model, adapter, window.
    void open(QSize size = {800, 600}) {
        utilityService.locked([&] {
            utilityService.locations = {
                models::Location{.name = "Front", .type = models::LocationType::FRONT}};
            return 0;
        });
        // Storing is a coroutine on `mainLoop`, which advances only while it is pumped. The flag
        // reports its end, so the locations are in the app state before the view model is created.
        bool stored = false;
        boost::asio::co_spawn(
            mainLoop,
            [this, &stored]() -> utility::Awaitable<void> {
                auto storing = appState.setLocations(utilityService.locations);
                co_await std::move(storing);
                stored = true;
            },
            boost::asio::detached);
        ASSERT_TRUE(pumpUntil([&] { return stored; }));
        // The poller and the view model both get the executor of `mainLoop`, which keeps the work
        // they post there on the test's thread and idle between pumps.
        poller = std::make_unique<robotlink::PollPendingTasksService>(
            client(), appState, m_strings, mainLoop.get_executor(), utility::SystemClock::instance());
        viewModel = std::make_shared<QuickActionsViewModel>(
            views::QuickActionsView{}, utilityService, client(), *poller, appState, resources, haptics,
            mainLoop.get_executor(), utility::SystemClock::instance());
        // A plain pointer owned by the fixture: handing it to QML as a property value does not
        // transfer ownership, so the destructor deletes it.
        adapter = new QuickActionsAdapter(viewModel);
        render = std::make_unique<fixtures::RenderCheck>(size);
        ASSERT_TRUE(render->load(QUrl("qrc:/qt/qml/Tallyvane/screens/QuickActionsView.qml"),
                                 {{"vm", QVariant::fromValue<QObject*>(adapter)}}));
    }

    // The first visible item of the window (dialogs included) with this name, under `under` when given.
    QQuickItem* find(const QString& name, QQuickItem* under = nullptr) const {
        // Looks once without turning the loops, which suits checks that something is absent. An
        // item that is still to appear needs `waitFor`.
        return fixtures::RenderCheck::findVisible(under ? under : render->window().contentItem(), name);
    }
    // Returns null when the rounds run out, so callers assert the result or pass it to `tap`,
    // which does so itself.
    QQuickItem* waitFor(const QString& name, QQuickItem* under = nullptr) {
        QQuickItem* found = nullptr;
        pumpUntil([&] { return (found = find(name, under)) != nullptr; });
        return found;
    }
    // The visible popup card holding the dialog's buttons.
    QQuickItem* dialogButton(const QString& name) {
        // Searches inside the card, so a button of the same name elsewhere on the page is not
        // picked up.
        QQuickItem* card = waitFor("card");
        return card ? waitFor(name, card) : nullptr;
    }
    void tap(QQuickItem* item) {
        // A missing item is recorded as a failure here and ends the tap, not the calling test.
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene({item->width() / 2, item->height() / 2});
        QTest::mouseClick(&render->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    QGuiApplication& app = guiApp();
    // Declared ahead of the objects that run on it, so it is still there when they are destroyed.
    boost::asio::io_context mainLoop;
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    AppShell shell{navigator, resources};
    app::AppState appState;
    QuickActionsUtilityService utilityService{appState};
    fixtures::FakeReorderHapticFeedback haptics;
    std::unique_ptr<robotlink::PollPendingTasksService> poller;
    std::shared_ptr<QuickActionsViewModel> viewModel;
    QuickActionsAdapter* adapter = nullptr;
    std::unique_ptr<fixtures::RenderCheck> render;
};

// Follows one request through the whole chain: filter, tile, location, standby time, confirmation,
// the message on the wire and the success dialog.
TEST_F(QuickActionsScreenTest, KioskTileThroughLocationAndStandbyToTheRobotsAcceptance) {
    connect();
    open();
    tap(waitFor("filter:Kiosk"));
    QQuickItem* kiosk = waitFor("cell:KIOSK");
    ASSERT_NE(kiosk, nullptr);
    // Looked up within the KIOSK cell, since other tiles may have a button of that name too.
    tap(find("tileButton", kiosk));

    // "Front" is the single location that `open` stored.
    tap(waitFor("location:Front"));

    QQuickItem* standby = waitFor("standbyTimeForm");
    ASSERT_NE(standby, nullptr);
    QQuickItem* duration = find("timeoutButton", standby);
    ASSERT_NE(duration, nullptr);
    EXPECT_EQ(duration->property("text").toString(), "5 min");
    tap(dialogButton("confirmButton"));

    // The standby dialog and the send confirmation both name their button "confirmButton". Waiting
    // for the state between the two taps makes sure the flow has moved on before the second one.
    ASSERT_TRUE(pumpUntil([&] { return viewModel->state().value().showConfirmSendRequestAlert; }));
    tap(dialogButton("confirmButton"));

    ASSERT_TRUE(pumpUntil([&] { return viewModel->state().value().successAlertMsg.has_value(); }));
    std::vector<robotlink::ZorvClientMessage> sent;
    // Keeps the task requests and leaves out whatever else the client has sent. Exactly one must
    // remain, so a task sent twice fails.
    for (auto& message : receivedRequests())
        if (message.type == robotlink::ZorvClientMessageType::RunRobotAction) sent.push_back(message);
    ASSERT_EQ(sent.size(), 1U);
    ASSERT_TRUE(sent.front().runRobotActionRequest);
    const models::RobotTask& task = sent.front().runRobotActionRequest->robotTask;
    EXPECT_EQ(task.actionIntent, models::ActionIntent::KIOSK);
    // The untouched default of "5 min" must arrive in seconds: 5 * 60 = 300.
    EXPECT_EQ(task.standbyTimeToWait, std::optional<std::int64_t>(300));
    ASSERT_TRUE(task.location);
    EXPECT_EQ(task.location->name, "Front");

    // The state changes before the page has drawn it, so the text needs a wait of its own.
    ASSERT_TRUE(pumpUntil([&] { return render->showsText("Task accepted by Robo"); }));
    EXPECT_TRUE(render->check("quick_actions_success", {"Success", "Task accepted by Robo", "Finish"}));
}

TEST_F(QuickActionsScreenTest, EditModeSwapsTheTopButtonsAndTheGridsTicksReachThePlatform) {
    open();
    tap(waitFor("editButton"));
    // Waiting for Save first shows that the swap has happened; the lines after it can then look
    // without waiting, including for the absence of Edit.
    ASSERT_NE(waitFor("saveEditButton"), nullptr);
    EXPECT_NE(find("cancelEditButton"), nullptr);
    EXPECT_EQ(find("editButton"), nullptr);
    EXPECT_NE(waitFor("dragHandle"), nullptr);

    // Calls the adapter directly instead of dragging a tile. The three names must reach the
    // platform as the matching enum values, in the same order and with none dropped.
    adapter->performHapticFeedback("START");
    adapter->performHapticFeedback("MOVE");
    adapter->performHapticFeedback("END");
    EXPECT_EQ(haptics.performed,
              (std::vector<platform::ReorderHapticFeedbackType>{platform::ReorderHapticFeedbackType::START,
                                                                platform::ReorderHapticFeedbackType::MOVE,
                                                                platform::ReorderHapticFeedbackType::END}));

    tap(find("cancelEditButton"));
    EXPECT_NE(waitFor("editButton"), nullptr);
}

// A phone held upright, a connection with a long name: the title stays whole beside Cancel, Save and the
// home menu.
TEST_F(QuickActionsScreenTest, TheTitleFitsBesideTheEditButtonsInANarrowWindow) {
    models::UserSettings settings;
    settings.robotServerConnectionConfigs = {
        {.serviceName = "terrace", .password = "pw", .name = "Terrace and garden robots"}};
    settings.currentRobotServerConnectionConfig = settings.robotServerConnectionConfigs.front();
    appState.setUserSettings(settings);
    // Set before `open`, so the services are in place when the page is loaded.
    HomeMenuAdapter::setServices(HomeMenuAdapter::Services{
        &appState, &utilityService, &resources, [](const views::Route&) {}, mainLoop.get_executor()});
    open({480, 800});
    // The long connection name has to be drawn before the title is measured, because it takes part
    // in the narrow layout under test.
    ASSERT_TRUE(pumpUntil([&] { return render->showsText("Terrace and garden robots"); }));
    QQuickItem* title = waitFor("topBarTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->property("truncated").toBool());
    tap(waitFor("editButton"));
    ASSERT_NE(waitFor("saveEditButton"), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return render->showsText("Save"); }));
    EXPECT_TRUE(render->check("quick_actions_editing_480", {"Quick actions", "Cancel", "Save"}));
    // Checked a second time because the edit buttons now share the bar; the width is printed to
    // help when it fails.
    EXPECT_FALSE(title->property("truncated").toBool()) << title->property("width").toDouble();
    // The services are static and point to members of this fixture, so they are taken back before
    // those members go.
    HomeMenuAdapter::setServices(std::nullopt);
}

TEST_F(QuickActionsScreenTest, AToggleInEditModeReachesTheViewModelAsTheWholeList) {
    open();
    ASSERT_TRUE(pumpUntil([&] { return !viewModel->state().value().quickActionItems.empty(); }));
    tap(waitFor("editButton"));
    ASSERT_TRUE(pumpUntil([&] { return viewModel->state().value().editing; }));
    // Taken once editing is on, so the toggle is the only change between the two lists.
    const auto before = viewModel->state().value().quickActionItems;
    // The object name is built from the enum's own name, so a type KIOSK gives "cell:KIOSK".
    QQuickItem* first =
        waitFor(QString("cell:") + boost::describe::enum_to_string(before.front().quickAction.type, ""));
    ASSERT_NE(first, nullptr);
    // Once the toggle has slid in.
    QQuickItem* toggle = nullptr;
    // `tap` works out its click point once, so the toggle must be at rest first. Its parent is
    // what moves and fades: x 0 and opacity 1 mark the end.
    ASSERT_TRUE(pumpUntil([&] {
        toggle = find("visibilityToggle", first);
        return toggle && toggle->parentItem()->x() == 0 && toggle->parentItem()->opacity() == 1;
    }));
    tap(toggle);
    ASSERT_TRUE(pumpUntil([&] { return viewModel->state().value().quickActionItems != before; }));
    const auto after = viewModel->state().value().quickActionItems;
    ASSERT_EQ(after.size(), before.size());
    EXPECT_FALSE(after.front().quickAction.visible);
    // The rest of the list must be untouched, in content and in order.
    for (std::size_t i = 1; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]) << i;
    // The view model's own list of actions has to follow as well, not just the tiles in its state.
    EXPECT_EQ(viewModel->quickActions().front().visible, false);
}

// A save of the arrangement that fails offers Close only: Retry repeats sends, and there was none.
TEST_F(QuickActionsScreenTest, AFailedSaveShowsItsErrorWithoutRetry) {
    open();
    ASSERT_TRUE(pumpUntil([&] { return !viewModel->state().value().quickActionItems.empty(); }));
    tap(waitFor("editButton"));
    ASSERT_TRUE(pumpUntil([&] { return viewModel->state().value().editing; }));
    auto tiles = viewModel->state().value().quickActionItems;
    // Swapping the first two tiles gives the save a changed arrangement; it is handed to the view
    // model directly, without a drag.
    std::swap(tiles[0], tiles[1]);
    viewModel->onListUpdated(tiles);
    // Switched on this late so that opening the page and entering edit mode are not affected.
    utilityService.failSaves = true;
    tap(waitFor("saveEditButton"));
    ASSERT_TRUE(pumpUntil([&] { return render->showsText("Could not save the user settings"); }));
    EXPECT_NE(dialogButton("dismissButton"), nullptr);
    // The absence means something only because the line above has already waited for the dialog
    // and its Close button.
    EXPECT_EQ(find("confirmButton", waitFor("card")), nullptr) << "no Retry";
}

// The moves the page asks for, made by a navigator whose stack holds the pending-requests list, a detail
// above it and this page on top.
TEST_F(QuickActionsScreenTest, TheBuilderOpensFromItsEventAndTheListFlagPopsBackToTheList) {
    views::Navigator moves([](const views::Route&) { return nullptr; }, nullptr);
    moves.navigateToScreen(views::PendingTasksView{});
    moves.navigateToScreen(views::PendingTaskView{"7"});
    moves.navigateToScreen(views::QuickActionsView{});
    open();
    // The adapter is tied to the top entry, so the quick-actions page must be pushed before its id
    // is read.
    adapter->attachEntry(moves, moves.currentBackStackEntry()->id);
    adapter->setStarted(true);
    ASSERT_TRUE(pumpUntil([&] { return !viewModel->state().value().quickActionItems.empty(); }));

    adapter->onQuickActionClicked("PICKUP_AND_DELIVER");
    ASSERT_TRUE(pumpUntil([&] {
        return std::holds_alternative<views::CreatePickupView>(moves.currentBackStackEntry()->route);
    }));
    EXPECT_EQ(std::get<views::CreatePickupView>(moves.currentBackStackEntry()->route).pendingTaskId,
              std::nullopt)
        << "opened from the tab: no request";
    // Returns to the quick-actions page, so the next move starts from the original stack.
    ASSERT_TRUE(moves.tryPopBackStack(false));

    // The stack now holds four entries: start screen, list, detail "7" and this page. Going back
    // to the list leaves two, whereas pushing a new list would make five.
    adapter->onSelectExistingCustomer();
    ASSERT_TRUE(pumpUntil([&] {
        return std::holds_alternative<views::PendingTasksView>(moves.currentBackStackEntry()->route);
    }));
    // Everything above the existing list entry is gone: the navigator's start screen, then the list on top.
    const auto stack = moves.backStack().value();
    ASSERT_EQ(stack.size(), 2U);
    EXPECT_TRUE(std::holds_alternative<views::PendingTasksView>(stack.back().route));
    EXPECT_TRUE(pumpUntil([&] { return !viewModel->state().value().goToPendingTasksView; }))
        << "the view model hears that the move was made";
    // The event stream is let go while the navigator is still there.
    adapter->setStarted(false);
    // `moves` is a local and is gone before the fixture's destructor runs, so these 50 rounds let
    // the stopped stream finish while it still exists.
    pumpUntil([] { return false; }, 50);
}

}  // namespace
}  // namespace tallyvane::ui
