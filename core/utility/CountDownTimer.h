#pragma once
// Counts down to a moment `initialMillis` ahead, reporting days, hours, minutes and seconds left once every
// interval, then reports the end once. Runs on the executor it is given (the main one from the UI).

#include "core/utility/CoroutineScope.h"
#include "core/utility/IClock.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace tallyvane::utility {

class CountDownTimer {
public:
    using OnTick = std::function<void(std::int64_t days, std::int64_t hours, std::int64_t minutes,
                                      std::int64_t seconds)>;

    CountDownTimer(Executor executor, IClock& clock, std::int64_t initialMillis, std::int64_t intervalMillis,
                   OnTick onTick, std::function<void()> onFinish);
    ~CountDownTimer();
    CountDownTimer(const CountDownTimer&) = delete;
    CountDownTimer& operator=(const CountDownTimer&) = delete;

    // The first tick comes one interval after start.
    void start();
    // Stops without reporting the end.
    void cancel();

    // The tick and end handlers, called by the running timer.
    void onTimerTick();
    void onTimerFinish();

private:
    struct State {
        State(IClock& c, IClock::Duration i) : clock(c), interval(i) {}
        IClock& clock;
        IClock::Duration interval;
        std::atomic<std::uint64_t> generation{0};
    };
    static Awaitable<void> run(std::shared_ptr<State> state, std::uint64_t generation, CountDownTimer* timer);

    std::int64_t m_initialMillis;
    OnTick m_onTick;
    std::function<void()> m_onFinish;
    std::shared_ptr<State> m_state;
    std::int64_t m_endTime = 0;
    CoroutineScope m_scope;
    Job m_job;
};

}  // namespace tallyvane::utility
