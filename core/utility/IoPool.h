#pragma once
// The I/O dispatcher: one io_context run by a small pool of threads. Services' coroutines run here; anything
// they share is guarded (observable values, strands, the async mutex). Stops and joins on destruction.

#include "core/utility/Awaitable.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <optional>
#include <thread>
#include <vector>

namespace tallyvane::utility {

class IoPool {
public:
    explicit IoPool(unsigned threads = 2);
    ~IoPool();
    IoPool(const IoPool&) = delete;
    IoPool& operator=(const IoPool&) = delete;

    Executor executor() { return m_context.get_executor(); }
    // Stops handing out work and waits for the threads; pending handlers are dropped. Idempotent.
    void stop();

private:
    asio::io_context m_context;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_guard;
    std::vector<std::thread> m_threads;
};

}  // namespace tallyvane::utility
