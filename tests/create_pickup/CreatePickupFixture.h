#pragma once
// The pickup builder's view model over the real robot-server client, pending-request poller and utility
// service, against the fake robot server on loopback, with a real state store. The view model and the poller
// run on an io_context the test drives, with a manual clock; the client works on its own pool. The test
// acts, settles (or runs until the server has answered), advances the clock and asserts.

#include "core/app/AppState.h"
#include "core/robotlink/PollPendingTasksService.h"
#include "core/services/ILocalNotifier.h"
#include "core/services/UtilityService.h"
#include "core/storage/OldPrintTaskRepository.h"
#include "core/storage/RoomDB.h"
#include "core/utility/ManualClock.h"
#include "core/views/create_pickup/CreatePickupViewModel.h"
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
#include <string>
#include <vector>

namespace tallyvane::views::create_pickup::testing {

namespace asio = utility::asio;
using namespace std::chrono_literals;
using models::Delivery;
using models::Location;
using models::LocationType;
using robotlink::ZorvClientMessage;
using robotlink::ZorvClientMessageType;
using robotlink::ZorvServerMessage;
using robotlink::ZorvServerMessageType;

inline Location place(std::string name, LocationType type = LocationType::TABLE) {
    return Location{.name = std::move(name), .type = type};
}

// A delivery of the given tray to `to`, carrying `items` for staff (and the guest, and in English).
inline Delivery delivery(std::int32_t tray, std::string to = "", std::string items = "") {
    Delivery d = blankDelivery(tray);
    d.deliveryLocation.name = std::move(to);
    d.items = models::Translation{items, items, items};
    return d;
}

class SilentNotifier : public services::ILocalNotifier {
public:
    utility::Awaitable<void> notify(std::string, std::string) override { co_return; }
};

// The main loop, its clock and the state store, built before the client and gone after it: the client's
// reply slots live on the executor of the coroutine that sends, and its pool lets go of them only when it
// shuts down.
struct MainLoop {
    asio::io_context io;
    utility::ManualClock clock;
    tallyvane::app::AppState appState;
};

class CreatePickupFixture : protected MainLoop, public robotlink::testing::RobotClientFixture {
protected:
    CreatePickupFixture() {
        // The server's thread may still answer while the fixture goes: what it reads is shared with it.
        m_server.onText([script = m_script](const std::string& frame) -> std::vector<std::string> {
            ZorvClientMessage asked = robotlink::testing::decodeRequest(frame);
            std::lock_guard lock(script->mutex);
            switch (asked.type) {
                case ZorvClientMessageType::GetPendingTasks:
                    return {ZorvServerMessage{
                        .id = asked.id,
                        .type = ZorvServerMessageType::PendingTasks,
                        .pendingTasksResponse =
                            robotlink::PendingTasksResponse{.pendingTasks = script->pendingTasks}}
                                .toJson()};
                case ZorvClientMessageType::GetLocations:
                    return {ZorvServerMessage{
                        .id = asked.id,
                        .type = ZorvServerMessageType::Locations,
                        .locationsResponse = robotlink::LocationsResponse{.locations = script->locations}}
                                .toJson()};
                case ZorvClientMessageType::RunRobotAction:
                    return {script->runRobotActionReply(asked).toJson()};
                default:
                    return {};
            }
        });
    }

    ~CreatePickupFixture() override {
        if (viewModel) {
            viewModel->onPause();
            viewModel->clear();
        }
        viewModel.reset();
        poller.reset();
        // What was cancelled ends here, while the client's pool still runs; the loop returns once out of
        // work.
        io.restart();
        io.run_for(10s);
    }

    // The server's answer when a robot named "Robo" takes the errand.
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
    void venueHas(std::vector<Location> locations) {
        std::lock_guard lock(m_script->mutex);
        m_script->locations = std::move(locations);
    }
    // A request the state store and the server both list.
    void requestIsPending(const models::PendingTask& task) {
        appState.pendingTasks.setValue({task});
        serverHolds({task});
    }

    // `strings`: the table the view model looks its texts up in; the test table when none is given.
    void create(std::optional<std::string> pendingTaskId = std::nullopt,
                const resources::IStringTable* strings = nullptr) {
        poller = std::make_unique<robotlink::PollPendingTasksService>(client(), appState, m_strings,
                                                                      io.get_executor(), clock);
        poller->addOnGetPendingTasksState(m_fetchListener);
        viewModel = std::make_shared<CreatePickupViewModel>(
            CreatePickupView{.pendingTaskId = pendingTaskId}, utilityService, client(), *poller, appState,
            strings ? *strings : m_strings, io.get_executor(), clock);
        m_states = viewModel->state().subscribe(io.get_executor(),
                                                [this](const CreatePickupState& s) { seen.push_back(s); });
        settle();
    }
    void resume() {
        viewModel->onResume();
        settle();
    }
    CreatePickupState current() const { return viewModel->state().value(); }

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

    // Picks the pickup location through the picker, as the screen does.
    void pickPickup(const Location& location) {
        viewModel->showLocationAlert(CreatePickupViewLocationAlertMode::PICKUP_LOCATION, std::nullopt);
        viewModel->onDismissAlerts();
        viewModel->onLocationSelected(location);
        settle();
    }
    // Sends as the screen does and waits until the outcome is shown.
    void sendAndWait() {
        viewModel->sendRequest();
        ASSERT_TRUE(runUntil([this] {
            auto s = current();
            return s.successAlertMsg.has_value() || s.errorAlert.has_value();
        }));
    }

    std::vector<ZorvClientMessage> robotActionsSent() const {
        std::vector<ZorvClientMessage> sent;
        for (auto& message : receivedRequests())
            if (message.type == ZorvClientMessageType::RunRobotAction) sent.push_back(message);
        return sent;
    }

    // Collects the toast texts on the main loop, as the screen does while it is shown.
    void collectToasts() {
        asio::co_spawn(
            io,
            [this]() -> utility::Awaitable<void> {
                auto collecting = viewModel->showSnackbarError().collect(
                    [this](std::string text) { toasts.push_back(text); });
                co_await std::move(collecting);
            },
            asio::detached);
        settle();
    }

    storage::RoomDB m_database{m_folder.path() / "DB.db"};
    storage::OldPrintTaskRepository m_printTasks{m_database.oldPrintTaskDAO(), m_pool.executor(), clock};
    SilentNotifier m_notifier;
    services::UtilityService utilityService{
        m_dataStore,       m_printTasks, appState, m_notifier, [] { return std::string("US"); },
        m_pool.executor(), clock};
    std::unique_ptr<robotlink::PollPendingTasksService> poller;
    std::shared_ptr<CreatePickupViewModel> viewModel;
    std::vector<CreatePickupState> seen;
    std::vector<std::string> toasts;
    // Pending-request polls the poller has started, and those it has finished (the store written).
    std::atomic<int> fetchStarts = 0;
    std::atomic<int> fetchEnds = 0;

private:
    // What the fake robot server answers.
    struct ServerScript {
        std::mutex mutex;
        std::vector<models::PendingTask> pendingTasks;
        std::vector<Location> locations;
        std::function<ZorvServerMessage(const ZorvClientMessage&)> runRobotActionReply = acceptedByRobo;
    };
    std::shared_ptr<ServerScript> m_script = std::make_shared<ServerScript>();
    robotlink::IPollPendingTasksService::StateListener m_fetchListener =
        std::make_shared<const std::function<void(bool)>>(
            [this](bool running) { ++(running ? fetchStarts : fetchEnds); });
    utility::ObservableValue<CreatePickupState>::Subscription m_states;
};

}  // namespace tallyvane::views::create_pickup::testing
