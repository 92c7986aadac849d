#pragma once
// Moves a blocking call (file or SQLite work) onto the I/O pool and resumes the awaiting coroutine on its own
// executor with the call's result or exception. A started call always runs to its end, so the caller learns
// the true outcome of a write even when it is cancelled meanwhile.

#include "core/utility/Awaitable.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>

#include <type_traits>
#include <utility>

namespace tallyvane::storage {

template <class Work>
utility::Awaitable<std::invoke_result_t<Work&>> runOnIo(utility::Executor io, Work work) {
    using Result = std::invoke_result_t<Work&>;
    auto operation = utility::asio::co_spawn(
        std::move(io),
        [work = std::move(work)]() mutable -> utility::Awaitable<Result> {
            if constexpr (std::is_void_v<Result>) {
                work();
                co_return;
            } else {
                co_return work();
            }
        },
        // Not tied to the caller's cancellation: the call runs to its end whatever the caller does, and a
        // cancellation that reached the spawned coroutine would be thrown out of the pool's thread when it
        // hands its result back.
        utility::asio::bind_cancellation_slot(utility::asio::cancellation_slot(), utility::UseAwaitable{}));
    if constexpr (std::is_void_v<Result>) {
        co_await std::move(operation);
    } else {
        co_return co_await std::move(operation);
    }
}

}  // namespace tallyvane::storage
