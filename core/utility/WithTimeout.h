#pragma once
// Races an operation against a pause on the injectable clock: the operation's result or failure if it ends
// first, TimeoutException if the pause ends first (the operation is then cancelled and awaited). Cancelling
// the caller cancels both and surfaces as a cancellation, never as a time-out. Runs on the caller's executor.

#include "core/utility/Awaitable.h"
#include "core/utility/IClock.h"
#include "core/utility/SystemClock.h"
#include "core/utility/TimeoutException.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/this_coro.hpp>

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>

namespace tallyvane::utility {

namespace detail {
template <typename T>
Awaitable<std::optional<T>> wrapOptional(Awaitable<T> operation) {
    co_return std::optional<T>(co_await std::move(operation));
}
}  // namespace detail

// The awaitable_operators' `||` waits for the first *success*, so an operation that fails at once would be
// reported as a time-out once the pause ends; the group below ends at the first completion of either kind.
template <typename T>
Awaitable<T> withTimeout(Awaitable<T> operation, IClock::Duration timeout,
                         IClock& clock = SystemClock::instance(), std::string message = "Timed out") {
    namespace ex = asio::experimental;
    auto executor = co_await asio::this_coro::executor;
    if constexpr (std::is_void_v<T>) {
        auto [order, opError, pauseError] =
            co_await ex::make_parallel_group(
                asio::co_spawn(executor, std::move(operation), asio::deferred),
                asio::co_spawn(executor, clock.sleepFor(timeout), asio::deferred))
                .async_wait(ex::wait_for_one(), UseAwaitable{});
        if (order[0] == 0) {
            if (opError) std::rethrow_exception(opError);
            co_return;
        }
        if (pauseError) std::rethrow_exception(pauseError);
        throw TimeoutException(message);
    } else {
        auto [order, opError, result, pauseError] =
            co_await ex::make_parallel_group(
                asio::co_spawn(executor, detail::wrapOptional<T>(std::move(operation)), asio::deferred),
                asio::co_spawn(executor, clock.sleepFor(timeout), asio::deferred))
                .async_wait(ex::wait_for_one(), UseAwaitable{});
        if (order[0] == 0) {
            if (opError) std::rethrow_exception(opError);
            co_return std::move(*result);
        }
        if (pauseError) std::rethrow_exception(pauseError);
        throw TimeoutException(message);
    }
}

}  // namespace tallyvane::utility
