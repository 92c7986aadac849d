#pragma once
// Doubles and helpers of the robot-link tests: a name lookup with fixed answers, and a way to run a coroutine
// on a pool and wait for it.

#include "core/robotlink/IMdnsService.h"
#include "core/utility/AsyncMutex.h"
#include "core/utility/Awaitable.h"
#include "core/utility/Log.h"
#include "tests/support/RecordingLogSink.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_future.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tallyvane::robotlink::testing {

// Runs the coroutine on `executor` and waits for its result on the calling (test) thread.
template <typename T>
T runOn(utility::Executor executor, utility::Awaitable<T> work) {
    auto future = boost::asio::co_spawn(executor, std::move(work), boost::asio::use_future);
    return future.get();
}

// A coroutine running on a strand of `executor` that the test can cancel and then wait for, so nothing it
// touches is destroyed while it still runs.
class Running {
public:
    Running(utility::Executor executor, utility::Awaitable<void> work)
        : m_strand(boost::asio::make_strand(std::move(executor))) {
        m_future = boost::asio::co_spawn(
            m_strand, std::move(work),
            boost::asio::bind_cancellation_slot(m_cancel.slot(), boost::asio::use_future));
    }
    ~Running() {
        if (m_future.valid()) cancelAndWait();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    // The coroutine's own end: its failure is rethrown here.
    void wait() { m_future.get(); }
    // Cancels and waits; false when it ended by anything other than the cancellation.
    bool cancelAndWait() {
        boost::asio::post(m_strand, [this] { m_cancel.emit(boost::asio::cancellation_type::terminal); });
        try {
            m_future.get();
            return false;
        } catch (...) {
            return utility::isCancellation(std::current_exception());
        }
    }

private:
    boost::asio::strand<utility::Executor> m_strand;
    boost::asio::cancellation_signal m_cancel;
    std::future<void> m_future;
};

// Values handed over from other threads, with a bounded wait for the next ones.
template <typename T>
class Inbox {
public:
    void push(T value) {
        {
            std::lock_guard lock(m_mutex);
            m_values.push_back(std::move(value));
        }
        m_changed.notify_all();
    }
    std::vector<T> values() const {
        std::lock_guard lock(m_mutex);
        return m_values;
    }
    bool waitForCount(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(15)) const {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_values.size() >= count; });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<T> m_values;
};

using tallyvane::testing::LogLine;
using tallyvane::testing::RecordingLogSink;

// Answers a fixed address per service name. From the call numbered `holdFrom` on (counted from 1), each
// lookup waits until release() before it answers.
class FakeMdnsService : public IMdnsService {
public:
    void answer(const std::string& serviceName, std::string address) {
        std::lock_guard lock(m_mutex);
        m_addresses[serviceName] = std::move(address);
    }
    void holdFrom(int call) {
        m_gate.tryLock();
        m_holdFrom = call;
    }
    void release() { m_gate.unlock(); }
    int calls() const { return m_calls.load(); }

    utility::Awaitable<std::optional<std::string>> getServiceIpAddress(std::string serviceName) override {
        const int call = ++m_calls;
        if (m_holdFrom > 0 && call >= m_holdFrom) {
            auto waiting = m_gate.lock();
            co_await std::move(waiting);
            m_gate.unlock();
        }
        std::lock_guard lock(m_mutex);
        auto found = m_addresses.find(serviceName);
        co_return found == m_addresses.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    utility::Awaitable<void> startDiscovery() override { co_return; }

private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_addresses;
    std::atomic<int> m_calls{0};
    std::atomic<int> m_holdFrom{0};
    utility::AsyncMutex m_gate;
};

}  // namespace tallyvane::robotlink::testing
