/*
 * Runs one io_context on at least one thread until stopped.
 */
#include "core/utility/IoPool.h"

#include <algorithm>

namespace tallyvane::utility {

IoPool::IoPool(unsigned threads) : m_context(static_cast<int>(std::max(threads, 1u))) {
    // Without this guard, made before the threads start, run() would return as soon as no work was
    // pending.
    m_guard.emplace(m_context.get_executor());
    for (unsigned i = 0; i < std::max(threads, 1u); ++i) m_threads.emplace_back([this] { m_context.run(); });
}

IoPool::~IoPool() {
    stop();
}

void IoPool::stop() {
    m_guard.reset();
    m_context.stop();
    for (auto& thread : m_threads)
        if (thread.joinable()) thread.join();
    m_threads.clear();
}

}  // namespace tallyvane::utility
