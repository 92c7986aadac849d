#pragma once
// An executor over someone else's event loop (Qt's, in the app): every handler is handed to the context's
// `post`, which queues it on that loop; it never blocks and never runs a handler inline. I/O objects cannot
// live on it (it has no reactor): their completions come back to it from the I/O pool (see SystemClock).

#include "core/utility/Awaitable.h"

#include <boost/asio/execution.hpp>
#include <boost/asio/execution_context.hpp>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace tallyvane::utility {

class LoopExecutor;

// Owns the services (strands) of the executors it hands out. Like an io_context it must outlive them and
// every task it posted: create it before the loop it posts into, so that the loop's queue goes first.
class LoopContext : public asio::execution_context {
public:
    using Post = std::function<void(std::function<void()>)>;

    // `post` must be safe to call from any thread.
    explicit LoopContext(Post post) : m_post(std::move(post)) {}
    ~LoopContext() {
        shutdown();
        destroy();
    }

    LoopExecutor get_executor() noexcept;

private:
    friend class LoopExecutor;
    Post m_post;
};

class LoopExecutor {
public:
    explicit LoopExecutor(LoopContext& context) noexcept : m_context(&context) {}

    asio::execution_context& query(asio::execution::context_t) const noexcept { return *m_context; }
    static constexpr asio::execution::blocking_t query(asio::execution::blocking_t) noexcept {
        return asio::execution::blocking.never;
    }
    LoopExecutor require(asio::execution::blocking_t::never_t) const noexcept { return *this; }

    template <typename Function>
    void execute(Function&& function) const {
        // Handlers may be move-only; std::function needs a copyable target.
        auto handler = std::make_shared<std::decay_t<Function>>(std::forward<Function>(function));
        m_context->m_post([handler] { (*handler)(); });
    }

    friend bool operator==(const LoopExecutor& a, const LoopExecutor& b) noexcept {
        return a.m_context == b.m_context;
    }
    friend bool operator!=(const LoopExecutor& a, const LoopExecutor& b) noexcept { return !(a == b); }

private:
    LoopContext* m_context;
};

inline LoopExecutor LoopContext::get_executor() noexcept {
    return LoopExecutor(*this);
}

}  // namespace tallyvane::utility
