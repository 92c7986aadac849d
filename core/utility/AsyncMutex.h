#pragma once
// A mutex for coroutines: lock() suspends the caller until the lock is free and never blocks a thread, so
// it may be held across suspensions. Waiters are served in arrival order; a waiter that is cancelled
// leaves the queue without taking the lock. Safe from any thread and executor.

#include "core/utility/Awaitable.h"

#include <boost/asio/experimental/concurrent_channel.hpp>

#include <type_traits>
#include <utility>

namespace tallyvane::utility {

class AsyncMutex {
public:
    // Unlocks on destruction, unless moved from.
    class Guard {
    public:
        Guard() = default;
        explicit Guard(AsyncMutex* mutex) : m_mutex(mutex) {}
        Guard(Guard&& other) noexcept : m_mutex(std::exchange(other.m_mutex, nullptr)) {}
        Guard& operator=(Guard&& other) noexcept {
            if (this != &other) {
                release();
                m_mutex = std::exchange(other.m_mutex, nullptr);
            }
            return *this;
        }
        ~Guard() { release(); }
        void release() {
            if (m_mutex) std::exchange(m_mutex, nullptr)->unlock();
        }

    private:
        AsyncMutex* m_mutex = nullptr;
    };

    AsyncMutex();
    AsyncMutex(const AsyncMutex&) = delete;
    AsyncMutex& operator=(const AsyncMutex&) = delete;

    Awaitable<void> lock();
    bool tryLock();
    // Only the holder unlocks.
    void unlock();
    bool isLocked() const;

    Awaitable<Guard> scopedLock();

    // Runs `action` (returning an Awaitable) while holding the lock.
    template <typename Action>
    auto withLock(Action action) -> std::invoke_result_t<Action&> {
        Guard guard = co_await scopedLock();
        co_return co_await action();
    }

private:
    // The one buffered slot is the lock: whoever puts a token in holds it.
    asio::experimental::concurrent_channel<Executor, void(boost::system::error_code)> m_token;
};

}  // namespace tallyvane::utility
