#pragma once
// Running one step of a longer task and keeping its failure for the task to report, while the task's own
// cancellation still ends it. Coroutine helpers without state; they run on the awaiting coroutine's executor.

#include "core/utility/Awaitable.h"

#include <boost/asio/this_coro.hpp>

#include <exception>
#include <type_traits>
#include <utility>

namespace tallyvane::utility {

// True once the awaiting coroutine was cancelled: what fails then is the cancellation itself, not an error
// worth reporting.
inline Awaitable<bool> isCancelled() {
    auto state = co_await asio::this_coro::cancellation_state;
    co_return state.cancelled() != asio::cancellation_type::none;
}

// Awaits `step` and answers its failure, or none; a value it yields is dropped. The awaiting coroutine's own
// cancellation passes through: it is not a failure to report.
template <typename T>
Awaitable<std::exception_ptr> failureOf(Awaitable<T> step) {
    std::exception_ptr failure;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(step);
        } else {
            auto result = co_await std::move(step);
            static_cast<void>(result);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && co_await isCancelled()) std::rethrow_exception(failure);
    co_return failure;
}

}  // namespace tallyvane::utility
