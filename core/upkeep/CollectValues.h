#pragma once
// Following an observable value from a coroutine, one value at a time: the view of a value the upkeep
// services react to. Runs on the calling coroutine's executor.

#include "core/utility/Awaitable.h"
#include "core/utility/ObservableValue.h"

#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/this_coro.hpp>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace tallyvane::upkeep {

// Calls `onValue` with the current value of `source` and then with every later distinct value, one at a time;
// a value that arrives while the previous one is handled replaces any other waiting one. Runs until the
// calling coroutine is cancelled.
template <typename T, typename OnValue>
utility::Awaitable<void> collectValues(const utility::ObservableValue<T>& source, OnValue onValue) {
    namespace asio = utility::asio;
    auto executor = co_await asio::this_coro::executor;
    struct Inbox {
        explicit Inbox(utility::Executor e) : signal(std::move(e), 1) {}
        std::optional<T> latest;
        asio::experimental::channel<utility::Executor, void(boost::system::error_code)> signal;
    };
    auto inbox = std::make_shared<Inbox>(executor);
    // Delivered on a strand of this coroutine's own strand, so the inbox is never touched from two places.
    auto subscription = source.subscribe(executor, [inbox](const T& value) {
        inbox->latest = value;
        inbox->signal.try_send(boost::system::error_code{});
    });
    for (;;) {
        co_await inbox->signal.async_receive(utility::UseAwaitable{});
        if (!inbox->latest) continue;
        T value = std::move(*inbox->latest);
        inbox->latest.reset();
        if constexpr (std::is_void_v<std::invoke_result_t<OnValue&, const T&>>)
            onValue(value);
        else
            co_await onValue(value);
    }
}

}  // namespace tallyvane::upkeep
