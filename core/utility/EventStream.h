#pragma once
// An event stream (SharedFlow-like): no replay; emit() completes once every collector present when it
// started has taken the event, and an event emitted while nobody collects is lost. Collectors are
// coroutines that run until cancelled and take one event at a time, in order. Safe from any thread.

#include "core/utility/Awaitable.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/experimental/channel_error.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/system/system_error.hpp>

#include <memory>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace tallyvane::utility {

template <typename T>
class EventStream {
    // A rendezvous channel: a send completes only when the collector receives it.
    using Channel = asio::experimental::concurrent_channel<Executor, void(boost::system::error_code, T)>;
    struct Collector {
        explicit Collector(Executor executor) : channel(std::move(executor), 0) {}
        Channel channel;
        std::mutex gate;
        bool departed = false;
    };
    struct Core {
        mutable std::mutex mutex;
        std::vector<std::shared_ptr<Collector>> collectors;
    };

public:
    EventStream() : m_core(std::make_shared<Core>()) {}
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;

    Awaitable<void> emit(T event) {
        std::vector<std::shared_ptr<Collector>> collectors;
        {
            std::lock_guard lock(m_core->mutex);
            collectors = m_core->collectors;
        }
        for (auto& collector : collectors) {
            // Offering the event and a departure exclude each other, so no send can slip in after the
            // collector released its waiting emitters. The channel always posts completions, so nothing runs
            // under the gate.
            auto token = asio::as_tuple(UseAwaitable{});
            auto initiation = [&collector, &event](auto handler) {
                std::lock_guard gate(collector->gate);
                if (collector->departed) {
                    auto executor = asio::get_associated_executor(handler, collector->channel.get_executor());
                    asio::post(executor, [handler = std::move(handler)]() mutable {
                        std::move(handler)(
                            boost::system::error_code(asio::experimental::error::channel_closed));
                    });
                    return;
                }
                collector->channel.async_send(boost::system::error_code{}, event, std::move(handler));
            };
            const std::tuple<boost::system::error_code> sent =
                co_await asio::async_initiate<decltype(token), void(boost::system::error_code)>(initiation,
                                                                                                token);
            const auto ec = std::get<0>(sent);
            if (!ec || ec == asio::experimental::error::channel_closed) continue;
            // A collector that stops cancels the send it was offered; only our own cancellation ends emit().
            auto state = co_await asio::this_coro::cancellation_state;
            if (ec == asio::experimental::error::channel_cancelled &&
                state.cancelled() == asio::cancellation_type::none)
                continue;
            throw boost::system::system_error(ec);
        }
    }

    // Calls `onEvent` with every event emitted from now on until the calling coroutine is cancelled.
    // `onEvent` takes the event and returns nothing or an Awaitable<void>; the next event waits for it.
    template <typename OnEvent>
    Awaitable<void> collect(OnEvent onEvent) const {
        auto collector = std::make_shared<Collector>(co_await asio::this_coro::executor);
        {
            std::lock_guard lock(m_core->mutex);
            m_core->collectors.push_back(collector);
        }
        Departure departure{m_core, collector};
        for (;;) {
            T event = co_await collector->channel.async_receive(UseAwaitable{});
            if constexpr (std::is_void_v<std::invoke_result_t<OnEvent&, T&&>>)
                onEvent(std::move(event));
            else
                co_await onEvent(std::move(event));
        }
    }

    std::size_t subscriptionCount() const {
        std::lock_guard lock(m_core->mutex);
        return m_core->collectors.size();
    }

private:
    // Leaves the stream however the collecting coroutine ends, releasing an emitter that waits for it.
    struct Departure {
        std::shared_ptr<Core> core;
        std::shared_ptr<Collector> collector;
        ~Departure() {
            {
                std::lock_guard lock(core->mutex);
                std::erase(core->collectors, collector);
            }
            // Cancel first: it releases a waiting emitter, which close() alone would leave waiting.
            std::lock_guard gate(collector->gate);
            collector->departed = true;
            collector->channel.cancel();
            collector->channel.close();
        }
    };

    const std::shared_ptr<Core> m_core;
};

}  // namespace tallyvane::utility
