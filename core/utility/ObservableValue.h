#pragma once
// An observable value (StateFlow-like): a current value and subscribers, each notified on its own executor
// (a strand of it) with the latest value. A value equal to the current one is not published, and a
// subscriber is never handed a value equal to the one it saw last; a slow subscriber skips to the latest.
// Each published value is held once, immutable and shared: subscribers and snapshots read that one copy.
// Reads, writes and subscriptions are safe from any thread.

#include "core/utility/Awaitable.h"

#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tallyvane::utility {

template <typename T>
class ObservableValue {
    struct Subscriber {
        asio::strand<Executor> strand;
        std::function<void(const T&)> onValue;
        bool active = true;
        bool scheduled = false;
        // Kept so an equal value published since is not handed over again.
        std::shared_ptr<const T> lastDelivered;
    };

    struct Core {
        explicit Core(T initial) : value(std::make_shared<const T>(std::move(initial))) {}
        mutable std::mutex mutex;
        std::shared_ptr<const T> value;
        std::vector<std::shared_ptr<Subscriber>> subscribers;
    };

public:
    // Ends its subscription when cancelled or destroyed. After cancel() returns on the subscriber's own
    // executor no further value is delivered.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                cancel();
                m_core = std::move(other.m_core);
                m_subscriber = std::move(other.m_subscriber);
            }
            return *this;
        }
        ~Subscription() { cancel(); }

        void cancel() {
            if (!m_core) return;
            {
                std::lock_guard lock(m_core->mutex);
                m_subscriber->active = false;
                std::erase(m_core->subscribers, m_subscriber);
            }
            m_core.reset();
            m_subscriber.reset();
        }

    private:
        friend class ObservableValue;
        Subscription(std::shared_ptr<Core> core, std::shared_ptr<Subscriber> subscriber)
            : m_core(std::move(core)), m_subscriber(std::move(subscriber)) {}
        std::shared_ptr<Core> m_core;
        std::shared_ptr<Subscriber> m_subscriber;
    };

    explicit ObservableValue(T initial = T{}) : m_core(std::make_shared<Core>(std::move(initial))) {}
    ObservableValue(const ObservableValue&) = delete;
    ObservableValue& operator=(const ObservableValue&) = delete;

    T value() const { return *snapshot(); }

    // The current value without a copy of it; it stays as it is whatever is published later.
    std::shared_ptr<const T> snapshot() const {
        std::lock_guard lock(m_core->mutex);
        return m_core->value;
    }

    // Publishes `next` unless it equals the current value; true when it was published.
    bool setValue(T next) {
        return update([&next](const T&) { return std::move(next); });
    }

    // Replaces the value with transform(current) as one step, so concurrent updates are never lost.
    // `transform` runs under the value's lock: keep it short and never touch this value from it.
    template <typename Transform>
    bool update(Transform&& transform) {
        std::vector<std::shared_ptr<Subscriber>> toNotify;
        std::shared_ptr<const T> replaced;  // released after the lock: the last reference may be this one
        {
            std::lock_guard lock(m_core->mutex);
            T next = std::forward<Transform>(transform)(std::as_const(*m_core->value));
            if (next == *m_core->value) return false;
            replaced = publishLocked(std::move(next), toNotify);
        }
        for (auto& subscriber : toNotify) schedule(m_core, subscriber);
        return true;
    }

    // Makes `next` the value only while `expected` is still the current one (that very snapshot, not merely
    // an equal value): true then (`next` is published unless it equals it), false when another value came
    // first.
    bool compareAndSet(const std::shared_ptr<const T>& expected, T next) {
        // Compared before the lock: while `expected` is current, the current value is that very object.
        const bool unchanged = next == *expected;
        std::vector<std::shared_ptr<Subscriber>> toNotify;
        std::shared_ptr<const T> replaced;
        {
            std::lock_guard lock(m_core->mutex);
            if (m_core->value != expected) return false;
            if (unchanged) return true;
            replaced = publishLocked(std::move(next), toNotify);
        }
        for (auto& subscriber : toNotify) schedule(m_core, subscriber);
        return true;
    }

    // Calls `onValue` on `executor` with the current value, then with every later distinct value.
    [[nodiscard]] Subscription subscribe(Executor executor, std::function<void(const T&)> onValue) const {
        auto subscriber = std::make_shared<Subscriber>(
            Subscriber{asio::make_strand(std::move(executor)), std::move(onValue), true, true, nullptr});
        {
            std::lock_guard lock(m_core->mutex);
            m_core->subscribers.push_back(subscriber);
        }
        schedule(m_core, subscriber);
        return Subscription(m_core, subscriber);
    }

    // The first value (the current one included) that satisfies `predicate`. The caller runs on a strand or
    // a one-thread executor, as every coroutine launched through a CoroutineScope does.
    template <typename Predicate>
    Awaitable<T> first(Predicate predicate) const {
        auto executor = co_await asio::this_coro::executor;
        asio::experimental::channel<Executor, void(boost::system::error_code, T)> found(executor, 1);
        auto subscription = subscribe(executor, [&found, &predicate](const T& value) {
            if (predicate(value)) found.try_send(boost::system::error_code{}, value);
        });
        co_return co_await found.async_receive(UseAwaitable{});
    }

private:
    // Under the lock: makes `next` the current value and picks the subscribers to notify; the old value.
    std::shared_ptr<const T> publishLocked(T next, std::vector<std::shared_ptr<Subscriber>>& toNotify) {
        auto replaced = std::exchange(m_core->value, std::make_shared<const T>(std::move(next)));
        for (auto& subscriber : m_core->subscribers)
            if (!subscriber->scheduled) {
                subscriber->scheduled = true;
                toNotify.push_back(subscriber);
            }
        return replaced;
    }

    static void schedule(const std::shared_ptr<Core>& core, const std::shared_ptr<Subscriber>& subscriber) {
        asio::post(subscriber->strand, [core, subscriber] {
            std::shared_ptr<const T> value;
            {
                std::lock_guard lock(core->mutex);
                subscriber->scheduled = false;
                if (!subscriber->active) return;
                value = core->value;
            }
            // Compared outside the lock: both are immutable, and only this strand touches lastDelivered.
            const auto& last = subscriber->lastDelivered;
            if (last && (last == value || *last == *value)) return;
            subscriber->lastDelivered = value;
            subscriber->onValue(*value);
        });
    }

    const std::shared_ptr<Core> m_core;
};

}  // namespace tallyvane::utility
