#pragma once
// A supervised owner of coroutines: each launched coroutine runs on its own strand of the scope's executor,
// cancel() cancels them all, and a failure escaping one is logged as "Coroutine exception in " + the scope's
// name and swallowed, so siblings and the scope carry on. Safe to use from any thread.

#include "core/utility/Awaitable.h"

#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>
#include <concepts>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace tallyvane::utility {

// The handle of one launched coroutine.
class Job {
public:
    Job() = default;
    // Asks the coroutine to stop; it ends at its next suspension point. A wake-up that was already queued
    // may still run one step first: code that must not act after cancel() checks a flag of its own (as
    // CancellableTimer does). Safe from any thread.
    void cancel() const;
    bool isCompleted() const { return m_state && m_state->completed; }
    bool isActive() const { return m_state && !m_state->completed && !m_state->cancelRequested; }

private:
    friend class CoroutineScope;
    struct State {
        explicit State(Executor executor) : strand(asio::make_strand(std::move(executor))) {}
        asio::strand<Executor> strand;
        asio::cancellation_signal signal;
        std::atomic<bool> cancelRequested{false};
        std::atomic<bool> completed{false};
    };
    explicit Job(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

class CoroutineScope {
public:
    CoroutineScope(Executor executor, std::string name);
    // Cancels what is still running: nothing outlives its owner's interest in it.
    ~CoroutineScope();
    CoroutineScope(CoroutineScope&&) noexcept = default;
    CoroutineScope& operator=(CoroutineScope&& other) noexcept;
    CoroutineScope(const CoroutineScope&) = delete;
    CoroutineScope& operator=(const CoroutineScope&) = delete;

    // Starts `task` on the scope's executor. On a cancelled scope nothing starts and the job is complete.
    Job launch(Awaitable<void> task);

    // Starts the coroutine `factory` returns. The factory is kept inside the coroutine frame, so a lambda's
    // captures stay alive as long as the coroutine runs.
    template <typename Factory>
    requires std::invocable<Factory&> && std::same_as<std::invoke_result_t<Factory&>, Awaitable<void>> Job
    launch(Factory factory) {
        return launch([](Factory f) -> Awaitable<void> { co_await f(); }(std::move(factory)));
    }

    // Cancels every running coroutine; later launches start nothing.
    void cancel();
    bool isActive() const;
    std::size_t runningCount() const;
    const std::string& name() const { return m_state->name; }
    const Executor& executor() const { return m_state->executor; }

private:
    struct State {
        State(Executor e, std::string n) : executor(std::move(e)), name(std::move(n)) {}
        Executor executor;
        std::string name;
        mutable std::mutex mutex;
        bool cancelled = false;
        std::set<std::shared_ptr<Job::State>> jobs;
    };
    std::shared_ptr<State> m_state;
};

// A new supervised scope on `executor`; `name` identifies it in the log.
CoroutineScope getNewCoroutineScope(Executor executor, std::string name = "CoroutineScope");

}  // namespace tallyvane::utility
