/*
 * Implements a clock whose time moves only through advance(). A call to sleepFor() registers a
 * deadline in manual time and parks the coroutine on a timer set to the far end of its range. When
 * advance() reaches the deadline it marks the sleeper due and cancels that timer, which resumes
 * the coroutine. The mark, guarded by the mutex, tells this wake-up from a cancellation that came
 * from elsewhere.
 */
#include "core/utility/ManualClock.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>

#include <algorithm>

namespace tallyvane::utility {

ManualClock::ManualClock(TimePoint start) : m_now(start) {}

IClock::TimePoint ManualClock::now() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

Awaitable<void> ManualClock::sleepFor(Duration duration) {
    auto executor = co_await asio::this_coro::executor;
    // A zero or negative sleep still gives other handlers a turn, but it is never registered, so
    // sleeperCount() does not see it.
    if (duration <= Duration::zero()) {
        co_await asio::post(executor, UseAwaitable{});
        co_return;
    }
    auto sleeper = std::make_shared<Sleeper>(Sleeper{{}, asio::steady_timer(executor), false});
    sleeper->timer.expires_at(asio::steady_timer::time_point::max());
    // Registering and starting the wait happen under the lock, so advance() never cancels a wait that has
    // not started yet.
    auto token = asio::as_tuple(UseAwaitable{});
    auto initiation = [this, sleeper, duration](auto handler) {
        std::lock_guard lock(m_mutex);
        sleeper->deadline = saturatingAdd(m_now, duration);
        m_sleepers.push_back(sleeper);
        sleeper->timer.async_wait(std::move(handler));
    };
    // The error arrives as a value because a cancelled timer is the normal wake-up here; without
    // as_tuple it would be thrown.
    std::tuple<boost::system::error_code> woken =
        co_await asio::async_initiate<decltype(token), void(boost::system::error_code)>(initiation, token);
    (void)woken;
    bool due = false;
    {
        std::lock_guard lock(m_mutex);
        due = sleeper->due;
        std::erase_if(m_sleepers, [&sleeper](const std::weak_ptr<Sleeper>& held) {
            return held.expired() || held.lock() == sleeper;
        });
    }
    // The wait ended without advance() having marked it, so the sleep is reported as aborted, not
    // as completed.
    if (!due) throw boost::system::system_error(asio::error::operation_aborted);
}

void ManualClock::advance(Duration by) {
    std::lock_guard lock(m_mutex);
    m_now = saturatingAdd(m_now, by);
    std::erase_if(m_sleepers, [](const std::weak_ptr<Sleeper>& held) { return held.expired(); });
    std::vector<std::shared_ptr<Sleeper>> due;
    // A deadline equal to the new time counts as reached: a 50 ms sleep begun at 1000 ms is due at
    // 1050, and advance(50 ms) wakes it.
    for (auto& held : m_sleepers)
        if (auto sleeper = held.lock(); sleeper && !sleeper->due && sleeper->deadline <= m_now)
            due.push_back(std::move(sleeper));
    // The list is in registration order, so a stable sort wakes sleepers with equal deadlines in
    // the order they went to sleep.
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a->deadline < b->deadline; });
    for (auto& sleeper : due) {
        sleeper->due = true;
        sleeper->timer.cancel();
    }
}

// A sleeper stops counting once advance() has marked it, even if its coroutine has not resumed
// yet.
std::size_t ManualClock::sleeperCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count_if(m_sleepers.begin(), m_sleepers.end(), [](auto& held) {
        auto sleeper = held.lock();
        return sleeper && !sleeper->due;
    }));
}

}  // namespace tallyvane::utility
