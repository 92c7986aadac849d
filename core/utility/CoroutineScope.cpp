#include "core/utility/CoroutineScope.h"

#include "core/utility/Log.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>

#include <vector>

namespace tallyvane::utility {

void Job::cancel() const {
    if (!m_state || m_state->cancelRequested.exchange(true)) return;
    // A cancellation signal is not thread-safe: emit it on the strand the coroutine runs on.
    asio::post(m_state->strand, [state = m_state] {
        if (state->completed) return;
        state->signal.emit(asio::cancellation_type::terminal);
        // On an executor that never runs a handler inline (the GUI loop's), the coroutine's own handler
        // queues the cancellation behind this one with a bare pointer into `state`; the coroutine may end
        // first, so `state` is held until that queued step has run.
        asio::post(state->strand, [state] {});
    });
}

CoroutineScope::CoroutineScope(Executor executor, std::string name)
    : m_state(std::make_shared<State>(std::move(executor), std::move(name))) {}

CoroutineScope::~CoroutineScope() {
    if (m_state) cancel();
}

CoroutineScope& CoroutineScope::operator=(CoroutineScope&& other) noexcept {
    if (this != &other) {
        if (m_state) cancel();
        m_state = std::move(other.m_state);
    }
    return *this;
}

Job CoroutineScope::launch(Awaitable<void> task) {
    auto job = std::make_shared<Job::State>(m_state->executor);
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->cancelled) {
            job->cancelRequested = true;
            job->completed = true;
            return Job(job);
        }
        m_state->jobs.insert(job);
    }
    asio::co_spawn(
        job->strand, std::move(task),
        asio::bind_cancellation_slot(job->signal.slot(), [scope = m_state, job](std::exception_ptr error) {
            job->completed = true;
            {
                std::lock_guard lock(scope->mutex);
                scope->jobs.erase(job);
            }
            if (error && !isCancellation(error)) Log::e("Coroutine exception in " + scope->name, error);
        }));
    return Job(job);
}

void CoroutineScope::cancel() {
    std::vector<std::shared_ptr<Job::State>> running;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->cancelled = true;
        running.assign(m_state->jobs.begin(), m_state->jobs.end());
    }
    for (auto& job : running) Job(job).cancel();
}

bool CoroutineScope::isActive() const {
    std::lock_guard lock(m_state->mutex);
    return !m_state->cancelled;
}

std::size_t CoroutineScope::runningCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->jobs.size();
}

CoroutineScope getNewCoroutineScope(Executor executor, std::string name) {
    return CoroutineScope(std::move(executor), std::move(name));
}

}  // namespace tallyvane::utility
