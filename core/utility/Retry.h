#pragma once
// Runs an asynchronous action up to `times` times, pausing on the injectable clock between failed attempts.
// UnauthenticatedException and the caller's cancellation end it at once; the last attempt's failure
// reaches the caller unchanged. Suspends only the calling coroutine.

#include "core/utility/Awaitable.h"
#include "core/utility/IClock.h"
#include "core/utility/Log.h"
#include "core/utility/SystemClock.h"
#include "core/utility/UnauthenticatedException.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <string>
#include <type_traits>

namespace tallyvane::utility {

// `block` is called anew for every attempt and returns an Awaitable.
template <typename Block>
auto retry(std::int32_t times, std::int64_t delayMillis, Block block, IClock& clock = SystemClock::instance())
    -> std::invoke_result_t<Block&> {
    for (std::int32_t attempt = 0; attempt < times - 1; ++attempt) {
        std::exception_ptr failure;
        try {
            co_return co_await block();
        } catch (const UnauthenticatedException&) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        if (isCancellation(failure)) std::rethrow_exception(failure);
        Log::e("Attempt " + std::to_string(attempt + 1) + " failed, retrying...", failure);
        co_await clock.sleepFor(std::chrono::milliseconds(delayMillis));
    }
    co_return co_await block();
}

}  // namespace tallyvane::utility
