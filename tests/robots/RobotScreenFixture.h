#pragma once
// The robot screens' view models over the real robot-server client and transport, against the fake robot
// server on loopback. The I/O pool is real; the main executor is an io_context the test polls, and the view
// models' own waits run on a manual clock, so a test decides when a loop's next pass starts. The client's
// reply wait runs on the system clock, shortened.

#include "core/app/AppState.h"
#include "core/models/Robot.h"
#include "core/utility/CoroutineContextProvider.h"
#include "core/utility/EventStream.h"
#include "core/utility/ManualClock.h"
#include "core/utility/ObservableValue.h"
#include "tests/robotlink/RobotClientFixture.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tallyvane::views::testing {

using robotlink::testing::Inbox;
using robotlink::testing::Running;
using robotlink::testing::runOn;

// Generous: only a machine under heavy load comes near it.
inline constexpr auto kLimit = std::chrono::seconds(15);

class RobotScreenFixture : public robotlink::testing::RobotClientFixture {
protected:
    using ClientType = robotlink::ZorvClientMessageType;
    using ServerType = robotlink::ZorvServerMessageType;
    using ClientMessage = robotlink::ZorvClientMessage;
    using ServerMessage = robotlink::ZorvServerMessage;

    RobotScreenFixture() {
        // A request without its reply fails after this long.
        m_options.replyTimeout = std::chrono::milliseconds(300);
    }

    // Runs every handler that is ready on the main executor.
    void pollMain() {
        m_main.restart();
        m_main.poll();
    }

    // Polls the main executor until `condition` holds; false when the limit passes first.
    template <typename Condition>
    bool runMainUntil(Condition condition) {
        const auto until = std::chrono::steady_clock::now() + kLimit;
        for (;;) {
            pollMain();
            if (condition()) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::yield();
        }
    }

    // Waits until `condition` holds for the current value, checking again after every change.
    template <typename T, typename Condition>
    bool waitForValue(const utility::ObservableValue<T>& value, Condition condition) {
        struct Bell {
            std::mutex mutex;
            std::condition_variable rung;
        };
        auto bell = std::make_shared<Bell>();
        auto subscription = value.subscribe(m_pool.executor(), [bell](const T&) {
            std::lock_guard lock(bell->mutex);
            bell->rung.notify_all();
        });
        std::unique_lock lock(bell->mutex);
        return bell->rung.wait_for(lock, kLimit, [&] { return condition(value.value()); });
    }

    // Waits until exactly `count` waits are pending on the view models' clock.
    bool waitForSleepers(std::size_t count) {
        const auto until = std::chrono::steady_clock::now() + kLimit;
        while (m_vmClock.sleeperCount() != count) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::yield();
        }
        return true;
    }

    // Starts the coroutine on the pool; the test waits for its end with get().
    template <typename T>
    std::future<T> start(utility::Awaitable<T> work) {
        return boost::asio::co_spawn(m_pool.executor(), std::move(work), boost::asio::use_future);
    }

    // Collects the texts of an event stream on the pool from now on.
    class Collected {
    public:
        Collected(utility::Executor executor, const utility::EventStream<std::string>& stream)
            : m_running(std::move(executor),
                        stream.collect([this](std::string text) { m_texts.push(std::move(text)); })) {
            const auto until = std::chrono::steady_clock::now() + kLimit;
            while (stream.subscriptionCount() == 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        }
        std::vector<std::string> texts() const { return m_texts.values(); }
        bool waitForTexts(std::size_t count) const { return m_texts.waitForCount(count); }
        // The texts that came before `probe`, once it has come; {"no probe"} when it does not.
        std::vector<std::string> before(const std::string& probe) const {
            for (;;) {
                auto all = m_texts.values();
                if (auto found = std::find(all.begin(), all.end(), probe); found != all.end()) {
                    all.erase(found, all.end());
                    return all;
                }
                if (!m_texts.waitForCount(all.size() + 1)) return {"no probe"};
            }
        }

    private:
        Inbox<std::string> m_texts;
        Running m_running;
    };

    // The server answers every request of `type` with a Failed reply whose reason is `reason`.
    void answerFailed(ClientType type, std::string reason) {
        answer(type, [reason](const ClientMessage& asked) {
            return ServerMessage{.id = asked.id, .type = ServerType::Failed, .failedResponse = reason};
        });
    }

    static models::Robot robot(std::string id, std::string name) {
        models::Robot r;
        r.id = std::move(id);
        r.name = std::move(name);
        r.robotConnectionStatus = models::RobotStatus::CONNECTED;
        return r;
    }

    boost::asio::io_context m_main;
    utility::ManualClock m_vmClock;
    app::AppState appState;
    utility::CoroutineContextProvider contexts{m_main.get_executor(), m_pool.executor()};
};

}  // namespace tallyvane::views::testing
