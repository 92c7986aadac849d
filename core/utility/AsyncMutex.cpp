#include "core/utility/AsyncMutex.h"

#include <boost/asio/system_executor.hpp>

namespace tallyvane::utility {

// The channel's own executor is never used: every completion goes to the waiting coroutine's executor.
AsyncMutex::AsyncMutex() : m_token(Executor(asio::system_executor()), 1) {}

Awaitable<void> AsyncMutex::lock() {
    co_await m_token.async_send(boost::system::error_code{}, UseAwaitable{});
}

bool AsyncMutex::tryLock() {
    return m_token.try_send(boost::system::error_code{});
}

void AsyncMutex::unlock() {
    m_token.try_receive([](boost::system::error_code) {});
}

bool AsyncMutex::isLocked() const {
    return m_token.ready();
}

Awaitable<AsyncMutex::Guard> AsyncMutex::scopedLock() {
    co_await lock();
    co_return Guard(this);
}

}  // namespace tallyvane::utility
