#pragma once
// The coroutine vocabulary of the core: Boost.Asio C++20 coroutines with `use_awaitable` as the default
// completion token of our I/O objects (Boost 1.81 has none of its own), and how a cancellation is told apart
// from a failure. Nothing here owns a thread.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <exception>

namespace tallyvane::utility {

namespace asio = boost::asio;

// Every executor in the core is type-erased: an io_context's, a strand's, or the UI loop's adapter.
using Executor = asio::any_io_executor;

template <typename T = void>
using Awaitable = asio::awaitable<T, Executor>;

using UseAwaitable = asio::use_awaitable_t<Executor>;

// An I/O object whose operations return awaitables when no token is given: DefaultOn<asio::steady_timer>.
template <typename IoObject>
using DefaultOn = typename UseAwaitable::template as_default_on_t<IoObject>;

// The g++ 12 rule, followed across the tree and not repeated at each use: g++ 12 may destroy a temporary of a
// co_await expression twice, and mishandles a co_await inside a conditional or short-circuit expression. So
// an awaitable built from temporaries (a call with temporary arguments, co_spawn, async_initiate) is named
// first and then awaited, `auto x = ...; co_await std::move(x);`, and a co_await a condition needs is a
// statement of its own.

// True when the failure is the cancellation of the awaiting coroutine, not an error of its own.
bool isCancellation(const std::exception_ptr& error) noexcept;

}  // namespace tallyvane::utility
