#include "core/utility/SystemClock.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

namespace tallyvane::utility {

IClock::TimePoint SystemClock::now() const {
    return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now());
}

Awaitable<void> SystemClock::sleepFor(Duration duration) {
    DefaultOn<asio::steady_timer> timer(m_timers ? *m_timers : co_await asio::this_coro::executor);
    timer.expires_after(duration);
    co_await timer.async_wait();
}

SystemClock& SystemClock::instance() {
    static SystemClock clock;
    return clock;
}

}  // namespace tallyvane::utility
