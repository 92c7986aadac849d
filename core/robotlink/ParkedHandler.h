#pragma once
// A completion handler held outside any Asio operation until its outcome is known (a request waiting for its
// reply, a message waiting for its turn on the wire). Like Asio's own pending operations it belongs to the
// execution context of its executor: when that context shuts down, a handler still parked is destroyed with
// it, uncalled, and with it the coroutine that waits and everything that coroutine holds. Safe from any
// thread.

#include "core/utility/Awaitable.h"

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/system/error_code.hpp>

#include <memory>
#include <mutex>
#include <optional>

namespace tallyvane::robotlink {

class ParkedHandler;

// The handlers parked for one execution context; its shutdown destroys those still parked.
class ParkedHandlers : public boost::asio::execution_context::service {
public:
    static boost::asio::execution_context::id id;

    explicit ParkedHandlers(boost::asio::execution_context& context);
    ~ParkedHandlers() override;

    // False once the context has shut down: nothing parked later would ever be destroyed by it.
    bool enroll(const std::shared_ptr<ParkedHandler>& parked);
    // Hands back the entry's registration, to be dropped once the caller lets go of the entry's lock.
    std::shared_ptr<ParkedHandler> withdraw(ParkedHandler& parked);

private:
    void shutdown() override;

    std::mutex m_mutex;  // guards the list and each entry's links
    ParkedHandler* m_first = nullptr;
    bool m_shutDown = false;
};

class ParkedHandler : public std::enable_shared_from_this<ParkedHandler> {
public:
    using Handler = boost::asio::any_completion_handler<void(boost::system::error_code)>;
    enum class InPlace { Allowed, Never };

    // Parks `handler` with the context of its own executor, `fallback` when it has none. Null when that
    // context has already shut down; the handler has been destroyed then.
    template <typename CompletionHandler>
    static std::shared_ptr<ParkedHandler> park(CompletionHandler handler, const utility::Executor& fallback) {
        // Taken before the type is erased: the erased handler names its executor in a form of its own.
        utility::Executor executor = boost::asio::get_associated_executor(handler, fallback);
        return parkOn(Handler(std::move(handler)), executor);
    }

    // Only through park(); public for make_shared.
    ParkedHandler(Handler handler, const utility::Executor& executor, ParkedHandlers& registry);

    // Calls the handler with `error` on its executor: in place when allowed and this thread runs that
    // executor, else posted. False when it was called or destroyed before.
    bool complete(boost::system::error_code error, InPlace inPlace);

private:
    friend class ParkedHandlers;

    static std::shared_ptr<ParkedHandler> parkOn(Handler handler, const utility::Executor& executor);

    // Destroys the handler uncalled: its context is shutting down.
    void abandon();

    std::mutex m_mutex;  // guards the three below; never held while the handler runs or is destroyed
    // Moved only by construction: Boost 1.81's move assignment of the handler wraps it in itself.
    std::optional<Handler> m_handler;
    // Keeps the handler's executor from running out of work while the handler is parked.
    std::optional<utility::Executor> m_work;
    // Null once the handler has left it. While the handler is here the registry's context has not finished
    // shutting down, since that needs this entry's lock.
    ParkedHandlers* m_registry;

    // The registry's list; guarded by the registry's lock.
    ParkedHandler* m_previous = nullptr;
    ParkedHandler* m_next = nullptr;
    std::shared_ptr<ParkedHandler> m_keptByRegistry;
};

}  // namespace tallyvane::robotlink
