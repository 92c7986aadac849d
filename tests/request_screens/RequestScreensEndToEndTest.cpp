#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "core/views/pending_tasks/PendingTasksViewModel.h"
#include "tests/fixtures/FakePermissions.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/pending_tasks/PendingTaskFixture.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/shell/AppShell.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tallyvane::request_screens {
namespace {

using namespace std::chrono_literals;
using models::PendingTaskType;
using robotlink::ZorvClientMessage;
using robotlink::ZorvClientMessageType;
using robotlink::ZorvServerMessage;
using robotlink::ZorvServerMessageType;

const QString kWater = "Agua (Water)";
const QString kTakeout = "Para llevar (Takeout)";

// The shown items named `name` under `item`, in drawing order.
void shownNamed(QQuickItem* item, const QString& name, std::vector<QQuickItem*>& found) {
    if (!item || !item->isVisible()) return;
    if (item->objectName() == name) found.push_back(item);
    for (QQuickItem* child : item->childItems()) shownNamed(child, name, found);
}

// Some shown item under `item` has this text, or one that contains it when `partly`.
bool showsText(QQuickItem* item, const QString& text, bool partly = false) {
    if (!item || !item->isVisible()) return false;
    const QString own = item->property("text").toString();
    if (partly ? own.contains(text) : own == text) return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(),
                       [&](QQuickItem* child) { return showsText(child, text, partly); });
}

// The whole app window over the real list and detail view models: a navigator that builds them for its
// routes, the shell that draws its back stack, the real robot-server client and poller against the fake
// robot server, which keeps a list of pending requests as a venue's server would. The view models run on
// the GUI executor, their waits and the poller's on a manual clock; the navigator's back-tap debounce reads
// a clock of its own that only the test moves.
class RequestScreensEndToEndTest : public pending_tasks::testing::PendingTaskFixture {
protected:
    RequestScreensEndToEndTest() {
        strings = &resources;
        m_server.onText([this](const std::string& frame) { return serve(frame); });
    }

    ~RequestScreensEndToEndTest() override {
        // The server's thread answers through this test's members, which go before the server.
        m_server.onText(nullptr);
        shell.reset();
        navigator.reset();
        // Cancelled waits on the manual clock end on their executors while the clock is still there.
        m_poller->cancelPollPendingTasksTimer();
        ui::processUntil([this] { return clock.sleeperCount() == 0; }, 1000);
    }

    // What the server holds at first: a plain request and a takeout one, whose follow-up is the delivery.
    void serverHolds(std::vector<models::PendingTask> requests) {
        std::lock_guard lock(m_serverMutex);
        m_serverTasks = std::move(requests);
    }
    static std::vector<models::PendingTask> twoRequests() {
        auto water = pending_tasks::testing::guestRequest("p-1", PendingTaskType::GenericRequest);
        auto takeout = pending_tasks::testing::guestRequest(
            "p-2", PendingTaskType::OrderTakeoutRequest,
            models::CustomerInfo{.requestType = models::CustomerInfoType::OrderTakeout, .name = "Quorrel"});
        takeout.customerRequest.summary = {.translateForCustomer = "Para llevar",
                                           .translateForStaff = "Para llevar",
                                           .translateToEnglish = "Takeout"};
        return {water, takeout};
    }
    // Robot actions wait for the test to answer them (answerHeldAction), as a busy server's would.
    void holdRobotActions() {
        std::lock_guard lock(m_serverMutex);
        m_holdActions = true;
    }
    // The server accepts the last robot action it was sent, now.
    void answerHeldAction() {
        const auto sent = receivedOf(ZorvClientMessageType::RunRobotAction);
        ASSERT_FALSE(sent.empty());
        std::string reply;
        {
            std::lock_guard lock(m_serverMutex);
            reply = accept(sent.back());
        }
        m_server.sendText(reply);
    }
    // The server forgets a request, as when another device dealt with it.
    void serverDrops(const std::string& id) {
        std::lock_guard lock(m_serverMutex);
        std::erase_if(m_serverTasks, [&id](const models::PendingTask& task) { return task.id == id; });
    }

    // Connects, opens the window on the list and waits until the first poll's cards are drawn.
    void showTheList(const std::vector<QString>& cards) {
        connect();
        navigator = std::make_unique<views::Navigator>(
            [this](const views::Route& route) { return makeViewModel(route); }, nullptr,
            [this] { return navNow; }, views::PendingTasksView{});
        shell = std::make_unique<ui::AppShell>(*navigator, resources);
        ASSERT_TRUE(shell->load());
        ASSERT_TRUE(ui::processUntil([&] { return shownCards() == cards && settled(); }))
            << "cards shown: " << shownCards().size();
    }

    std::shared_ptr<views::ViewModelWithLifecycle> makeViewModel(const views::Route& route) {
        if (std::holds_alternative<views::PendingTasksView>(route))
            return std::make_shared<views::pending_tasks::PendingTasksViewModel>(
                client(), *m_poller, appState, notifications, ui::guiExecutor(), clock);
        if (const auto* detail = std::get_if<views::PendingTaskView>(&route))
            return std::make_shared<ViewModel>(
                *detail, utilityService, client(), translation, translator, *m_poller, appState, resources,
                [this] { return deviceLanguage; }, ui::guiExecutor(), clock);
        return nullptr;
    }

    QQuickWindow& window() const { return *shell->window(); }
    QQuickItem* content() const { return window().contentItem(); }

    QQuickItem* pageStack() const { return window().findChild<QQuickItem*>("pageStack"); }
    // The page transition is over: what is shown stays where it is.
    bool settled() const {
        QQuickItem* stack = pageStack();
        return stack && !stack->property("busy").toBool();
    }

    // The descriptions of the shown cards, top to bottom.
    std::vector<QString> shownCards() const {
        std::vector<QQuickItem*> cards;
        shownNamed(content(), "pendingTaskCard", cards);
        std::vector<QString> texts;
        for (QQuickItem* card : cards)
            for (const QString& text : {kWater, kTakeout})
                if (showsText(card, text)) texts.push_back(text);
        return texts;
    }
    QQuickItem* card(const QString& description) const {
        std::vector<QQuickItem*> cards;
        shownNamed(content(), "pendingTaskCard", cards);
        for (QQuickItem* card : cards)
            if (showsText(card, description)) return card;
        return nullptr;
    }
    QQuickItem* shown(const QString& name, QQuickItem* under = nullptr) const {
        std::vector<QQuickItem*> found;
        shownNamed(under ? under : content(), name, found);
        return found.empty() ? nullptr : found.front();
    }
    // The confirm button of the shown dialog whose text holds `text`, once that dialog has opened.
    QQuickItem* dialogConfirm(const QString& text) const {
        std::vector<QQuickItem*> dialogs;
        shownNamed(content(), "card", dialogs);
        for (QQuickItem* dialog : dialogs)
            if (showsText(dialog, text, true)) return shown("confirmButton", dialog);
        return nullptr;
    }
    QQuickItem* waitFor(const std::function<QQuickItem*()>& find) {
        QQuickItem* found = nullptr;
        ui::processUntil([&] { return (found = find()) != nullptr; });
        return found;
    }

    void tap(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(&window(), Qt::LeftButton, {},
                          item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
    }
    // The card's own area, left of its cancel button.
    void tapCard(QQuickItem* card) {
        ASSERT_NE(card, nullptr);
        QTest::mouseClick(&window(), Qt::LeftButton, {},
                          card->mapToScene({24, card->height() / 2}).toPoint());
    }

    // Opens the takeout request, confirms its delivery to the entrance and waits until the server has it;
    // hands back the detail's view model.
    std::shared_ptr<ViewModel> confirmTheTakeoutsFollowUp() {
        tapCard(card(kTakeout));
        EXPECT_TRUE(ui::processUntil([&] { return onTop(views::PendingTaskView{"p-2"}) && settled(); }));
        auto detail = std::dynamic_pointer_cast<ViewModel>(navigator->currentBackStackEntry()->viewModel);
        tap(waitFor([&] { return shown("specialActionButton"); }));
        tap(waitFor([&] { return dialogConfirm("Deliver to entrance"); }));
        EXPECT_TRUE(
            ui::processUntil([&] { return receivedOf(ZorvClientMessageType::RunRobotAction).size() == 1; }));
        return detail;
    }

    bool onTop(const views::Route& route) const {
        const auto top = navigator->currentBackStackEntry();
        return top && top->route == route;
    }
    std::vector<ZorvClientMessage> receivedOf(ZorvClientMessageType type) const { return received(type); }

    QGuiApplication& app = ui::guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    fixtures::FakeNotificationPermission notifications;
    std::chrono::nanoseconds navNow = 100s;
    std::unique_ptr<views::Navigator> navigator;
    std::unique_ptr<ui::AppShell> shell;

private:
    std::vector<std::string> serve(const std::string& frame) {
        const ZorvClientMessage asked = robotlink::testing::decodeRequest(frame);
        std::lock_guard lock(m_serverMutex);
        switch (asked.type) {
            case ZorvClientMessageType::GetPendingTasks:
                return {
                    ZorvServerMessage{.id = asked.id,
                                      .type = ZorvServerMessageType::PendingTasks,
                                      .pendingTasksResponse = robotlink::PendingTasksResponse{m_serverTasks}}
                        .toJson()};
            case ZorvClientMessageType::DeletePendingTask:
                if (asked.deletePendingTaskRequest) {
                    const std::string id = asked.deletePendingTaskRequest->pendingTaskId;
                    std::erase_if(m_serverTasks, [&id](const models::PendingTask& t) { return t.id == id; });
                }
                return {};
            case ZorvClientMessageType::RunRobotAction:
                if (m_holdActions) return {};
                return {accept(asked)};
            default:
                return {};
        }
    }

    // Robot "Robo" takes the task, which settles the request it was sent for. Under the server's lock.
    std::string accept(const ZorvClientMessage& asked) {
        if (asked.runRobotActionRequest && asked.runRobotActionRequest->pendingTaskId) {
            const std::string id = *asked.runRobotActionRequest->pendingTaskId;
            std::erase_if(m_serverTasks, [&id](const models::PendingTask& t) { return t.id == id; });
        }
        return ZorvServerMessage{
            .id = asked.id,
            .type = ZorvServerMessageType::RunRobotActionResponse,
            .runRobotActionResponse = robotlink::RunRobotActionResponse{{.id = "r-9", .name = "Robo"}}}
            .toJson();
    }

    std::mutex m_serverMutex;
    std::vector<models::PendingTask> m_serverTasks;
    bool m_holdActions = false;
};

TEST_F(RequestScreensEndToEndTest, ThePolledRequestsAreListedAndADeletedOneLeavesTheListAndTheServer) {
    serverHolds(twoRequests());
    ASSERT_NO_FATAL_FAILURE(showTheList({kWater, kTakeout}));
    EXPECT_TRUE(showsText(content(), "Pending tasks to do: 2"));

    tap(shown("cancelButton", card(kWater)));
    QQuickItem* confirm = waitFor([&] { return dialogConfirm(kWater); });
    ASSERT_NE(confirm, nullptr) << "the delete confirmation names the request";
    EXPECT_TRUE(onTop(views::PendingTasksView{})) << "the cancel button does not open the request";
    tap(confirm);

    ASSERT_TRUE(ui::processUntil([&] { return shownCards() == std::vector<QString>{kTakeout}; }));
    const auto deletes = receivedOf(ZorvClientMessageType::DeletePendingTask);
    ASSERT_EQ(deletes.size(), 1U);
    ASSERT_TRUE(deletes.front().deletePendingTaskRequest);
    EXPECT_EQ(deletes.front().deletePendingTaskRequest->pendingTaskId, "p-1");
    EXPECT_TRUE(ui::processUntil([&] { return showsText(content(), "Pending tasks to do: 1"); }));
    EXPECT_TRUE(onTop(views::PendingTasksView{}));
}

TEST_F(RequestScreensEndToEndTest, AConfirmedFollowUpShowsItsSuccessAndFinishReturnsToTheList) {
    serverHolds(twoRequests());
    ASSERT_NO_FATAL_FAILURE(showTheList({kWater, kTakeout}));

    tapCard(card(kTakeout));
    ASSERT_TRUE(ui::processUntil([&] { return onTop(views::PendingTaskView{"p-2"}) && settled(); }));
    QQuickItem* followUp = waitFor([&] { return shown("specialActionButton"); });
    ASSERT_NE(followUp, nullptr);
    EXPECT_EQ(followUp->property("text").toString(), "Deliver to entrance");
    tap(followUp);
    QQuickItem* confirm = waitFor([&] { return dialogConfirm("Deliver to entrance"); });
    ASSERT_NE(confirm, nullptr);
    tap(confirm);

    QQuickItem* finish = waitFor([&] { return dialogConfirm("Task accepted by Robo"); });
    ASSERT_NE(finish, nullptr) << "the success dialog names the robot that took the task";
    EXPECT_EQ(finish->property("text").toString(), "Finish");
    const auto sent = receivedOf(ZorvClientMessageType::RunRobotAction);
    ASSERT_EQ(sent.size(), 1U);
    ASSERT_TRUE(sent.front().runRobotActionRequest);
    EXPECT_EQ(sent.front().runRobotActionRequest->pendingTaskId, std::optional<std::string>("p-2"));
    EXPECT_EQ(sent.front().runRobotActionRequest->robotTask.actionIntent, models::ActionIntent::DELIVER);
    EXPECT_TRUE(onTop(views::PendingTaskView{"p-2"})) << "the page waits for the staff to finish";

    // Finish takes the debounced back step: past the debounce, it is taken.
    navNow += 1s;
    tap(finish);
    ASSERT_TRUE(ui::processUntil([&] { return onTop(views::PendingTasksView{}) && settled(); }));
    EXPECT_EQ(navigator->backStack().value().size(), 1U);
    EXPECT_TRUE(ui::processUntil([&] { return shownCards() == std::vector<QString>{kWater}; }));
}

// Hiding or minimising the window pauses the page's polling, never the staff's action under way: the
// follow-up goes on and shows which robot took it.
struct WindowLeaveCase {
    const char* name;
    std::function<void(QWindow&)> leave;
};
void PrintTo(const WindowLeaveCase& c, std::ostream* out) {
    *out << c.name;
}

class RequestScreensPausedWindowTest : public RequestScreensEndToEndTest,
                                       public ::testing::WithParamInterface<WindowLeaveCase> {};

TEST_P(RequestScreensPausedWindowTest, AFollowUpUnderWayFinishesAndShowsItsRobot) {
    serverHolds(twoRequests());
    holdRobotActions();
    ASSERT_NO_FATAL_FAILURE(showTheList({kWater, kTakeout}));
    const std::shared_ptr<ViewModel> detail = confirmTheTakeoutsFollowUp();
    ASSERT_NE(detail, nullptr);
    const std::uint64_t entry = navigator->currentBackStackEntry()->id;

    GetParam().leave(window());
    ASSERT_TRUE(ui::processUntil([&] { return !navigator->isResumed(entry); })) << "the window did not pause";
    // Whatever the pause sets going has run before the answer comes.
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
    answerHeldAction();
    ASSERT_TRUE(ui::processUntil([&] {
        const State state = detail->state().value();
        return state.successAlertMsg || state.errorAlert;
    }));
    EXPECT_EQ(detail->state().value().errorAlert, std::nullopt);
    EXPECT_EQ(detail->state().value().successAlertMsg, "Task accepted by Robo");

    window().show();
    EXPECT_NE(waitFor([&] { return dialogConfirm("Task accepted by Robo"); }), nullptr);
    EXPECT_TRUE(onTop(views::PendingTaskView{"p-2"}));
    EXPECT_EQ(receivedOf(ZorvClientMessageType::RunRobotAction).size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Window, RequestScreensPausedWindowTest,
                         ::testing::Values(WindowLeaveCase{"Hidden", [](QWindow& w) { w.hide(); }},
                                           WindowLeaveCase{"Minimised",
                                                           [](QWindow& w) { w.showMinimized(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Leaving the page ends the follow-up it was sending; the ending is no failure, so no error shows, not even
// on the page as it slides away.
TEST_F(RequestScreensEndToEndTest, LeavingTheDetailDuringAFollowUpEndsItWithoutAnError) {
    serverHolds(twoRequests());
    holdRobotActions();
    ASSERT_NO_FATAL_FAILURE(showTheList({kWater, kTakeout}));
    const std::shared_ptr<ViewModel> detail = confirmTheTakeoutsFollowUp();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->state().value().processingSpecialAction);
    std::vector<std::string> errors;
    auto watching = detail->state().subscribe(ui::guiExecutor(), [&errors](const State& state) {
        if (state.errorAlert) errors.push_back(*state.errorAlert);
    });

    navNow += 1s;
    ASSERT_TRUE(navigator->tryPopBackStack(true));
    ASSERT_TRUE(ui::processUntil([&] { return !detail->state().value().processingSpecialAction; }));
    ASSERT_TRUE(ui::processUntil([&] { return onTop(views::PendingTasksView{}) && settled(); }));
    EXPECT_THAT(errors, ::testing::IsEmpty());
    EXPECT_EQ(detail->state().value().successAlertMsg, std::nullopt);
    EXPECT_EQ(shownCards(), (std::vector<QString>{kWater, kTakeout}));
}

TEST_F(RequestScreensEndToEndTest, TheDetailOfARequestTheServerDroppedLeavesOnceWithoutDebounce) {
    serverHolds(twoRequests());
    ASSERT_NO_FATAL_FAILURE(showTheList({kWater, kTakeout}));
    tapCard(card(kTakeout));
    ASSERT_TRUE(ui::processUntil([&] { return onTop(views::PendingTaskView{"p-2"}) && settled(); }));
    ASSERT_NE(waitFor([&] { return shown("pendingTaskDetailBody"); }), nullptr);
    // The debounce clock has not moved since the detail opened: a back tap now would be refused.
    ASSERT_FALSE(navigator->tryPopBackStack(true));

    std::vector<std::size_t> depths;
    auto watching = navigator->backStack().subscribe(
        ui::guiExecutor(),
        [&depths](const std::vector<views::BackStackEntry>& stack) { depths.push_back(stack.size()); });
    ui::processUntil([&] { return !depths.empty(); }, 100);
    depths.clear();

    serverDrops("p-2");
    // Each second both the poller and the detail's check run once.
    for (int second = 0; second < 5 && !onTop(views::PendingTasksView{}); ++second) {
        clock.advance(1s);
        ui::processUntil([&] { return onTop(views::PendingTasksView{}); }, 200);
    }
    ASSERT_TRUE(onTop(views::PendingTasksView{}));
    ASSERT_TRUE(ui::processUntil([&] { return settled() && shownCards() == std::vector<QString>{kWater}; }));

    // Later checks find nothing more to do: the list stays.
    for (int second = 0; second < 3; ++second) {
        clock.advance(1s);
        ui::processUntil([] { return false; }, 20);
    }
    EXPECT_EQ(depths, std::vector<std::size_t>{1}) << "one move, from the detail back to the list";
    EXPECT_TRUE(onTop(views::PendingTasksView{}));
}

}  // namespace
}  // namespace tallyvane::request_screens
