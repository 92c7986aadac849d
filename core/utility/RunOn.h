#pragma once
// Awaits a coroutine on another executor: `work` runs on a strand there, the caller resumes on its own
// executor with the result or the exception, and cancelling the caller cancels the work.
//
// Use this instead of awaiting co_spawn on another executor: Boost 1.81's co_spawn passes the caller's
// cancellation on through a queued step that holds a bare pointer into the caller's cancellation slot, which
// the work's end frees; a cancellation racing the end then calls into freed memory. Here the caller's slot
// only queues a step holding shared state, and the step emits on the work's strand unless the work has
// ended.

#include "core/utility/Awaitable.h"

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include <concepts>
#include <exception>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace tallyvane::utility {

namespace detail {

template <typename T>
struct RunOnSignature {
    using type = void(std::exception_ptr, T);
};
template <>
struct RunOnSignature<void> {
    using type = void(std::exception_ptr);
};

// Held by the caller's cancellation handler and by the work's completion, so neither outlives it. Both
// fields are touched on the strand only.
struct RunOnState {
    explicit RunOnState(asio::strand<Executor> s) : strand(std::move(s)) {}
    asio::strand<Executor> strand;
    asio::cancellation_signal signal;
    bool ended = false;
};

}  // namespace detail

// Runs the coroutine `factory` returns; the factory is kept until the coroutine ends, so a lambda's captures
// stay alive as long as the work runs.
template <typename Factory>
requires std::invocable<Factory&> std::invoke_result_t<Factory&> runOn(asio::strand<Executor> strand,
                                                                       Factory factory) {
    using T = typename std::invoke_result_t<Factory&>::value_type;
    auto state = std::make_shared<detail::RunOnState>(std::move(strand));
    auto initiate = [state, factory = std::move(factory)](auto handler) mutable {
        auto callerSlot = asio::get_associated_cancellation_slot(handler);
        if (callerSlot.is_connected()) {
            callerSlot.assign([state](asio::cancellation_type type) {
                asio::post(state->strand, [state, type] {
                    if (!state->ended) state->signal.emit(type);
                });
            });
        }
        auto finish = [state, handler = std::move(handler)](std::exception_ptr error, auto... value) mutable {
            state->ended = true;
            auto callerExecutor = asio::get_associated_executor(handler);
            asio::dispatch(callerExecutor, [handler = std::move(handler), error,
                                            result = std::make_tuple(std::move(value)...)]() mutable {
                std::apply([&](auto&... v) { handler(error, std::move(v)...); }, result);
            });
        };
        asio::co_spawn(state->strand, std::move(factory),
                       asio::bind_cancellation_slot(state->signal.slot(), std::move(finish)));
    };
    auto running = asio::async_initiate<const UseAwaitable&, typename detail::RunOnSignature<T>::type>(
        std::move(initiate), UseAwaitable{});
    if constexpr (std::is_void_v<T>) {
        co_await std::move(running);
    } else {
        co_return co_await std::move(running);
    }
}

template <typename T>
Awaitable<T> runOn(asio::strand<Executor> strand, Awaitable<T> work) {
    return runOn(std::move(strand), [work = std::move(work)]() mutable { return std::move(work); });
}

// As above, on a new strand of `executor`.
template <typename Work>
auto runOn(Executor executor, Work work) {
    return runOn(asio::make_strand(std::move(executor)), std::move(work));
}

}  // namespace tallyvane::utility
