#include "core/utility/SystemClock.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

namespace tallyvane::utility {

IClock::TimePoint SystemClock::now() const {
    // Microseconds, as getCurrentInstant: the time stamps records take from here go out with at most six
    // fraction digits.
    return std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
}

Awaitable<void> SystemClock::sleepFor(Duration duration) {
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
