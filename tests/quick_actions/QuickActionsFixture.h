#pragma once
// The quick-actions view model with the real robot-server client and the real pending-request poller against
// the fake robot server on loopback, a utility service in memory and a real state store. The view model and
// the poller run on an io_context the test drives, with a manual clock; the client works on its own pool. The
// test acts, then settles (or runs until the server has answered), advances the clock and asserts.

#include "core/app/AppState.h"
#include "core/robotlink/PollPendingTasksService.h"
#include "core/utility/AsyncMutex.h"
#include "core/utility/ManualClock.h"
#include "core/views/quick_actions/QuickActionCatalogue.h"
#include "core/views/quick_actions/QuickActionsViewModel.h"
#include "tests/fakes/FakeUtilityService.h"
#include "tests/fixtures/FakePermissions.h"
#include "tests/robotlink/RobotClientFixture.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyvane::views::quick_actions::testing {

namespace asio = utility::asio;
using namespace std::chrono_literals;
using models::ActionIntent;
using models::Location;
using models::LocationType;
using models::QuickAction;
using models::QuickActionType;
using robotlink::ZorvClientMessage;
using robotlink::ZorvClientMessageType;
using robotlink::ZorvServerMessage;
using robotlink::ZorvServerMessageType;

// The utility service as the real one behaves towards the state store (a stored change is published), and
// records the location filter it was asked for. It can fail the next location loads, and hold a settings
// change until the test lets it go.
class QuickActionsUtilityService : public fakes::FakeUtilityService {
public:
    explicit QuickActionsUtilityService(tallyvane::app::AppState& appState) : m_appState(appState) {}

    std::vector<Location> filterLocations(const std::vector<Location>& all,
                                          const services::LocationFilter& filter) const override {
        std::lock_guard lock(m_filterMutex);
        lastFilter = filter;
        return all;
    }
    utility::Awaitable<std::vector<Location>> getLocations(robotlink::IMultiRobotComsClient& client,
                                                           bool forceRefresh) override {
        ++locationLoads;
        if (failLocationLoads > 0) {
            --failLocationLoads;
            throw std::runtime_error("locations unavailable");
        }
        auto loading = FakeUtilityService::getLocations(client, forceRefresh);
        co_return co_await std::move(loading);
    }
    utility::Awaitable<std::vector<models::Route>> getRoutes(robotlink::IMultiRobotComsClient& client,
                                                             bool forceRefresh) override {
        ++routeLoads;
        auto loading = FakeUtilityService::getRoutes(client, forceRefresh);
        co_return co_await std::move(loading);
    }
    utility::Awaitable<models::UserSettings> updateUserSettings(
        std::function<models::UserSettings(models::UserSettings)> change) override {
        ++updateCalls;
        if (holdUpdates) {
            auto waiting = m_gate.lock();
            co_await std::move(waiting);
            m_gate.unlock();
        }
        auto updating = FakeUtilityService::updateUserSettings(std::move(change));
        auto settings = co_await std::move(updating);
        m_appState.setUserSettings(settings);
        co_return settings;
    }

    void hold() {
        holdUpdates = true;
        m_gate.tryLock();
    }
    void release() { m_gate.unlock(); }

    std::optional<services::LocationFilter> filterAsked() const {
        std::lock_guard lock(m_filterMutex);
        return lastFilter;
    }

    std::atomic<int> locationLoads = 0;
    std::atomic<int> routeLoads = 0;
    std::atomic<int> failLocationLoads = 0;
    std::atomic<int> updateCalls = 0;
    bool holdUpdates = false;

private:
    tallyvane::app::AppState& m_appState;
    mutable std::mutex m_filterMutex;
    mutable std::optional<services::LocationFilter> lastFilter;
    utility::AsyncMutex m_gate;
};

inline Location place(std::string name, LocationType type) {
    return Location{.name = std::move(name), .type = type};
}

// The main loop and its clock, built before the client and gone after it: the client's reply slots live on
// the executor of the coroutine that sends, and its pool lets go of them only when it shuts down.
struct MainLoop {
    asio::io_context io;
    utility::ManualClock clock;
};

class QuickActionsFixture : protected MainLoop, public robotlink::testing::RobotClientFixture {
protected:
    using Status = models::ZorvClientConnectionStatusEnum;

    QuickActionsFixture() {
        // The server's thread may still answer while the fixture goes: what it reads is shared with it.
        m_server.onText([script = m_script](const std::string& frame) -> std::vector<std::string> {
            ZorvClientMessage asked = robotlink::testing::decodeRequest(frame);
            std::lock_guard lock(script->mutex);
            if (asked.type == ZorvClientMessageType::GetPendingTasks) {
                return {ZorvServerMessage{
                    .id = asked.id,
                    .type = ZorvServerMessageType::PendingTasks,
                    .pendingTasksResponse =
                        robotlink::PendingTasksResponse{.pendingTasks = script->pendingTasks}}
                            .toJson()};
            }
            if (asked.type == ZorvClientMessageType::RunRobotAction)
                return {script->runRobotActionReply(asked).toJson()};
            return {};
        });
    }

    ~QuickActionsFixture() override {
        if (viewModel) {
            viewModel->onPause();
            viewModel->clear();
        }
        viewModel.reset();
        poller.reset();
        // What was cancelled ends here, while the client's pool still runs: a send under way holds the client
        // and its reply slot on this loop until its coroutine is gone. The loop returns once out of work.
        io.restart();
        io.run_for(10s);
    }

    // The server's answer when a robot named "Robo" takes the action.
    static ZorvServerMessage acceptedByRobo(const ZorvClientMessage& asked) {
        return ZorvServerMessage{.id = asked.id,
                                 .type = ZorvServerMessageType::RunRobotActionResponse,
                                 .runRobotActionResponse = robotlink::RunRobotActionResponse{
                                     .robot = models::Robot{.id = "r1", .name = "Robo"}}};
    }
    void answerRobotActionsWith(std::function<ZorvServerMessage(const ZorvClientMessage&)> reply) {
        std::lock_guard lock(m_script->mutex);
        m_script->runRobotActionReply = std::move(reply);
    }
    void serverHolds(std::vector<models::PendingTask> tasks) {
        std::lock_guard lock(m_script->mutex);
        m_script->pendingTasks = std::move(tasks);
    }

    // The stored settings, as if loaded earlier.
    void haveQuickActions(std::vector<QuickAction> actions) {
        models::UserSettings settings;
        settings.quickActions = std::move(actions);
        utilityService.locked([&] {
            utilityService.settings = settings;
            return 0;
        });
        appState.setUserSettings(settings);
    }
    // The venue's cached locations, as the utility service keeps them.
    void haveLocations(std::vector<Location> locations) {
        utilityService.locked([&] {
            utilityService.locations = locations;
            return 0;
        });
        asio::co_spawn(io, appState.setLocations(std::move(locations)), asio::detached);
        settle();
    }

    void create(std::optional<std::string> pendingTaskId = std::nullopt) {
        poller = std::make_unique<robotlink::PollPendingTasksService>(client(), appState, m_strings,
                                                                      io.get_executor(), clock);
        viewModel = std::make_unique<QuickActionsViewModel>(QuickActionsView{.pendingTaskId = pendingTaskId},
                                                            utilityService, client(), *poller, appState,
                                                            m_strings, haptics, io.get_executor(), clock);
        poller->addOnGetPendingTasksState(m_fetchListener);
        m_states = viewModel->state().subscribe(io.get_executor(),
                                                [this](const QuickActionsState& s) { seen.push_back(s); });
        settle();
    }
    void resume() {
        viewModel->onResume();
        settle();
    }
    void pause() {
        viewModel->onPause();
        settle();
    }
    QuickActionsState current() const { return viewModel->state().value(); }

    // Runs everything that is ready, including what becomes ready meanwhile.
    void settle() {
        for (int round = 0; round < 100; ++round) {
            io.restart();
            if (io.poll() == 0) return;
        }
    }
    // Moves the manual clock in steps, settling after each.
    void advance(std::chrono::milliseconds by) {
        const auto step = 50ms;
        for (auto passed = 0ms; passed < by; passed += step) {
            clock.advance(std::min<std::chrono::milliseconds>(step, by - passed));
            settle();
        }
    }
    // Runs the main loop until the condition holds (the client's replies arrive from its own threads); false
    // when the generous limit passes first.
    bool runUntil(const std::function<bool()>& condition, std::chrono::seconds limit = 20s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            io.restart();
            io.run_for(2ms);
        }
        settle();
        return true;
    }

    std::vector<ZorvClientMessage> robotActionsSent() const {
        std::vector<ZorvClientMessage> sent;
        for (auto& message : receivedRequests())
            if (message.type == ZorvClientMessageType::RunRobotAction) sent.push_back(message);
        return sent;
    }
    std::size_t pendingTaskFetches() const { return receivedOfType(ZorvClientMessageType::GetPendingTasks); }

    // Confirms the prepared action as the screen does and waits until the outcome is shown.
    void confirmAndWait() {
        viewModel->dismissAlerts();
        viewModel->onConfirmSendRequest();
        ASSERT_TRUE(runUntil([this] {
            auto s = current();
            return s.successAlertMsg.has_value() || s.errorAlert.has_value();
        }));
    }

    std::optional<QuickActionItem> tile(QuickActionType type) const {
        const auto items = current().quickActionItems;
        auto found = std::find_if(items.begin(), items.end(),
                                  [type](const QuickActionItem& i) { return i.quickAction.type == type; });
        return found == items.end() ? std::nullopt : std::optional<QuickActionItem>(*found);
    }

    std::size_t logCount(const std::string& message) const {
        auto all = m_log.messages();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), message));
    }

    tallyvane::app::AppState appState;
    QuickActionsUtilityService utilityService{appState};
    fixtures::FakeReorderHapticFeedback haptics;
    std::unique_ptr<robotlink::PollPendingTasksService> poller;
    std::unique_ptr<QuickActionsViewModel> viewModel;
    std::vector<QuickActionsState> seen;
    // Pending-request fetches the poller has started.
    std::atomic<int> fetchStarts = 0;

private:
    // What the fake robot server answers.
    struct ServerScript {
        std::mutex mutex;
        std::vector<models::PendingTask> pendingTasks;
        std::function<ZorvServerMessage(const ZorvClientMessage&)> runRobotActionReply = acceptedByRobo;
    };
    std::shared_ptr<ServerScript> m_script = std::make_shared<ServerScript>();
    robotlink::IPollPendingTasksService::StateListener m_fetchListener =
        std::make_shared<const std::function<void(bool)>>([this](bool running) {
            if (running) ++fetchStarts;
        });
    utility::ObservableValue<QuickActionsState>::Subscription m_states;
};

}  // namespace tallyvane::views::quick_actions::testing
