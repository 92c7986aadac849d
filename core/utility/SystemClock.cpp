#include "core/utility/SystemClock.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

namespace tallyvane::utility {

IClock::TimePoint SystemClock::now() const {
    return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now());
}

Awaitable<void> SystemClock::sleepFor(Duration duration) {
    // No co_await inside a conditional expression: g++ 12 destroys its result twice.
    Executor executor = co_await asio::this_coro::executor;
    if (m_timers) executor = *m_timers;
    DefaultOn<asio::steady_timer> timer(executor);
    timer.expires_after(duration);
    co_await timer.async_wait();
}

SystemClock& SystemClock::instance() {
    static SystemClock clock;
    return clock;
}

}  // namespace tallyvane::utility
