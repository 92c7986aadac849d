#pragma once
// The pending-request view models over the real robot-server client, pending-task poller and utility service,
// against the fake robot server on loopback. The view models run on an io_context the test drives (the main
// executor); their timers and the poller's interval run on a manual clock; the client's reply wait is short
// and runs on the system clock, so a missing reply ends quickly.

#include "core/app/AppState.h"
#include "core/robotlink/PollPendingTasksService.h"
#include "core/services/ILocalNotifier.h"
#include "core/services/UtilityService.h"
#include "core/storage/OldPrintTaskRepository.h"
#include "core/storage/RoomDB.h"
#include "core/utility/ManualClock.h"
#include "tests/robotlink/RobotClientFixture.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tallyvane::pending_tasks::testing {

using robotlink::ZorvClientMessage;
using robotlink::ZorvClientMessageType;
using robotlink::ZorvServerMessage;
using robotlink::ZorvServerMessageType;

class SilentNotifier : public services::ILocalNotifier {
public:
    utility::Awaitable<void> notify(std::string, std::string) override { co_return; }
};

// How an asynchronous handler run on the main executor ended.
struct Outcome {
    bool done = false;
    std::exception_ptr error;
};

// What the client's and the poller's tasks on the I/O pool may still hold when the pool goes (a reply slot
// waits on the main executor): built before the pool and gone after it.
struct OutlivesThePool {
    utility::asio::io_context main;
    app::AppState appState;
};

class PendingTasksFixture : protected OutlivesThePool, public robotlink::testing::RobotClientFixture {
protected:
    // Generous for loopback, short enough that a test of the missing reply does not drag.
    static constexpr auto kReplyTimeout = std::chrono::milliseconds(400);

    PendingTasksFixture() {
        m_options.replyTimeout = kReplyTimeout;
        // The server's thread may still read a frame while the fixture goes: it shares the replies, never the
        // fixture.
        m_server.onText([replies = m_replies](const std::string& frame) -> std::vector<std::string> {
            const ZorvClientMessage asked = robotlink::testing::decodeRequest(frame);
            std::lock_guard lock(replies->mutex);
            auto reply = replies->byType.find(asked.type);
            if (reply == replies->byType.end()) return {};
            return {reply->second(asked).toJson()};
        });
        m_poller = std::make_unique<robotlink::PollPendingTasksService>(client(), appState, m_strings,
                                                                        m_pool.executor(), clock);
    }

    ~PendingTasksFixture() override {
        // The poller's and the client's threads go first: nothing they post may outlive the main executor.
        m_poller->cancelPollPendingTasksTimer();
        m_pool.stop();
        settle();
    }

    // The server answers every request of `type` with what `reply` makes of it; others get nothing.
    void reply(ZorvClientMessageType type, std::function<ZorvServerMessage(const ZorvClientMessage&)> make) {
        std::lock_guard lock(m_replies->mutex);
        m_replies->byType[type] = std::move(make);
    }
    void replyNothingTo(ZorvClientMessageType type) {
        std::lock_guard lock(m_replies->mutex);
        m_replies->byType.erase(type);
    }

    // Runs what is ready on the main executor.
    void settle() {
        main.restart();
        main.poll();
    }
    // Runs the main executor until `done` holds; false when that takes longer than any test should.
    bool settleUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        for (;;) {
            settle();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > limit) return false;
            main.run_one_for(std::chrono::milliseconds(5));
        }
    }

    // Starts an asynchronous handler on the main executor.
    std::shared_ptr<Outcome> start(utility::Awaitable<void> handler) {
        auto outcome = std::make_shared<Outcome>();
        utility::asio::co_spawn(main, std::move(handler), [outcome](std::exception_ptr error) {
            outcome->error = error;
            outcome->done = true;
        });
        return outcome;
    }
    // Runs it to its end and hands back its failure's text, or "" on success.
    std::string run(utility::Awaitable<void> handler) {
        auto outcome = start(std::move(handler));
        EXPECT_TRUE(settleUntil([&] { return outcome->done; }));
        return outcome->error ? robotlink::testing::textOf(outcome->error) : std::string();
    }

    // The requests of `type` the server has received, in order.
    std::vector<ZorvClientMessage> received(ZorvClientMessageType type) const {
        std::vector<ZorvClientMessage> found;
        for (auto& message : receivedRequests())
            if (message.type == type) found.push_back(message);
        return found;
    }

    utility::asio::executor_work_guard<utility::asio::io_context::executor_type> m_keepMain =
        utility::asio::make_work_guard(main);
    // Its sleepers wait on timers of both executors: it goes before the pool, as the poller's own tests do.
    utility::ManualClock clock;
    std::unique_ptr<robotlink::PollPendingTasksService> m_poller;
    storage::RoomDB m_database{m_folder.path() / "DB.db"};
    storage::OldPrintTaskRepository m_printTasks{m_database.oldPrintTaskDAO(), m_pool.executor(), clock};
    SilentNotifier m_notifier;
    services::UtilityService utilityService{
        m_dataStore,       m_printTasks, appState, m_notifier, [] { return std::string("US"); },
        m_pool.executor(), clock};

private:
    struct Replies {
        std::mutex mutex;
        std::map<ZorvClientMessageType, std::function<ZorvServerMessage(const ZorvClientMessage&)>> byType;
    };
    std::shared_ptr<Replies> m_replies = std::make_shared<Replies>();
};

}  // namespace tallyvane::pending_tasks::testing
