#pragma once
// An ordered list of listeners for one kind of event. Every change and every delivery is a task posted to a
// strand of the given executor, so they happen one at a time in the order they were posted, and an event
// reaches exactly the listeners added before it was posted. Handles are shared pointers and serve as the
// registration token: a handle added twice is called twice, a removal takes out its first entry. Safe from
// any thread; posted tasks keep the list alive, so the owner may go first.

#include "core/utility/Awaitable.h"
#include "core/utility/Log.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tallyvane::robotlink {

template <typename Arg>
class ListenerRegistry {
public:
    using Handle = std::shared_ptr<const std::function<void(Arg)>>;
    using Event = std::decay_t<Arg>;

    // `name` identifies the list in the log line of a listener that throws.
    ListenerRegistry(utility::Executor executor, std::string name)
        : m_state(std::make_shared<State>(std::move(executor), std::move(name))) {}

    void add(Handle handle) {
        m_state->entries.fetch_add(1, std::memory_order_acq_rel);
        post([handle = std::move(handle)](State& state) { state.handles.push_back(handle); });
    }

    void remove(Handle handle) {
        post([handle = std::move(handle)](State& state) {
            auto found = std::find(state.handles.begin(), state.handles.end(), handle);
            if (found == state.handles.end()) return;
            state.handles.erase(found);
            state.entries.fetch_sub(1, std::memory_order_acq_rel);
        });
    }

    // False when an event notified now would reach nobody.
    bool hasListeners() const { return m_state->entries.load(std::memory_order_acquire) != 0; }

    // Calls every listener in list order. One that throws ends this delivery; later events are delivered.
    void notify(Event event) {
        // Every handle added so far has been taken out again, so no task posted so far leaves one in the
        // list: nobody would hear this event.
        if (!hasListeners()) return;
        post([event = std::move(event)](State& state) {
            try {
                for (const auto& handle : state.handles) (*handle)(event);
            } catch (...) {
                utility::Log::e("Coroutine exception in " + state.name, std::current_exception());
            }
        });
    }

private:
    struct State {
        State(utility::Executor executor, std::string listName)
            : strand(boost::asio::make_strand(std::move(executor))), name(std::move(listName)) {
            handles.reserve(10);
        }
        boost::asio::strand<utility::Executor> strand;
        std::string name;
        std::vector<Handle> handles;  // touched only on the strand
        // Handles added, less those whose removal has run: zero only when the list is empty and no addition
        // is still on its way to it.
        std::atomic<std::size_t> entries{0};
    };

    template <typename Task>
    void post(Task task) {
        boost::asio::post(m_state->strand, [state = m_state, task = std::move(task)] { task(*state); });
    }

    std::shared_ptr<State> m_state;
};

}  // namespace tallyvane::robotlink
