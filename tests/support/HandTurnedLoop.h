#pragma once
// An event loop that the test's thread turns, standing in for a UI toolkit's: a queue of tasks drained by
// runUntil, so its executor never runs a handler inline. The context is declared first so that it outlives
// the queue, as the app's outlives Qt's.

#include "core/utility/LoopExecutor.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace tallyvane::testing {

class HandTurnedLoop {
public:
    utility::Executor executor() { return m_context.get_executor(); }

    // Runs queued tasks on this thread until `done` holds; false when no task came for a generous while.
    bool runUntil(const std::function<bool()>& done) {
        while (!done()) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                if (!m_ready.wait_for(lock, std::chrono::seconds(15), [this] { return !m_queue.empty(); }))
                    return false;
                task = std::move(m_queue.front());
                m_queue.pop_front();
            }
            task();
        }
        return true;
    }

private:
    utility::LoopContext m_context{[this](std::function<void()> task) {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
        m_ready.notify_one();
    }};
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_queue;
};

}  // namespace tallyvane::testing
