#pragma once
// A clock for tests: time stands still until advance() moves it, and then every sleeper whose time has come
// is woken on its own executor (the test then polls that executor). advance() and the sleepers are guarded,
// so a test may advance from its own thread while sleepers run elsewhere.

#include "core/utility/IClock.h"

#include <boost/asio/steady_timer.hpp>

#include <memory>
#include <mutex>
#include <vector>

namespace tallyvane::utility {

class ManualClock final : public IClock {
public:
    explicit ManualClock(TimePoint start = TimePoint{std::chrono::milliseconds(1'700'000'000'000)});

    TimePoint now() const override;
    Awaitable<void> sleepFor(Duration duration) override;

    // Moves time forward and wakes the sleepers that are due, in the order of their deadlines.
    void advance(Duration by);
    std::size_t sleeperCount() const;

private:
    struct Sleeper {
        TimePoint deadline;
        asio::steady_timer timer;  // waits "forever"; cancelling it is how a due sleeper is woken
        bool due = false;
    };

    mutable std::mutex m_mutex;
    TimePoint m_now;
    // Held weakly: a sleeper and its timer belong to the waiting coroutine. When its I/O context is destroyed
    // with the coroutine still waiting, both go with it, so a clock that outlives the context (a process-wide
    // test clock) never holds a timer whose context is gone.
    std::vector<std::weak_ptr<Sleeper>> m_sleepers;
};

}  // namespace tallyvane::utility
