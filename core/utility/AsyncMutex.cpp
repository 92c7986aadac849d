#include "core/utility/AsyncMutex.h"

#include <boost/asio/io_context.hpp>

namespace tallyvane::utility {

namespace {

// The channel's own executor only names the context that holds the channel service: every completion goes
// to the waiting coroutine's executor. A context that never runs costs no thread, where the system
// executor's context would start a pool of threads the first time a mutex is made. Never destroyed, so a
// mutex that outlives the statics at exit still finds its service.
Executor channelHome() {
    static auto* home = new asio::io_context;
    return home->get_executor();
}

}  // namespace

AsyncMutex::AsyncMutex() : m_token(channelHome(), 1) {}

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
