/*
 * Holds one-shot completion handlers in a list per execution context and lets just one of two
 * paths take each out: complete, which submits it with its result, or abandon, which destroys it
 * uncalled. parkOn finds the context's registry, builds the entry and enrols it, after which the
 * list owns the entry. The entry's lock decides who gets the handler; the registry's lock guards
 * the links. complete takes the entry's lock and then the registry's, so shutdown must let go of
 * the registry's before it touches an entry's.
 */
#include "core/robotlink/ParkedHandler.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/execution.hpp>
#include <boost/asio/post.hpp>

#include <utility>
#include <vector>

namespace tallyvane::robotlink {

namespace asio = boost::asio;

asio::execution_context::id ParkedHandlers::id;

ParkedHandlers::ParkedHandlers(asio::execution_context& context)
    : asio::execution_context::service(context) {}

ParkedHandlers::~ParkedHandlers() {
    // Anything parked after the shutdown of the context still goes with it.
    shutdown();
}

bool ParkedHandlers::enroll(const std::shared_ptr<ParkedHandler>& parked) {
    std::lock_guard lock(m_mutex);
    if (m_shutDown) return false;
    // The entry owns itself through this pointer, so it survives while parked even if the caller
    // drops its own; withdraw or shutdown has to break the cycle.
    parked->m_keptByRegistry = parked;
    parked->m_next = m_first;
    if (m_first) m_first->m_previous = parked.get();
    m_first = parked.get();
    return true;
}

std::shared_ptr<ParkedHandler> ParkedHandlers::withdraw(ParkedHandler& parked) {
    std::lock_guard lock(m_mutex);
    // Null when shutdown has already unlinked the entry. complete may still win the handler then,
    // and the later abandon finds nothing to do.
    if (!parked.m_keptByRegistry) return nullptr;
    if (parked.m_previous)
        parked.m_previous->m_next = parked.m_next;
    else
        m_first = parked.m_next;
    if (parked.m_next) parked.m_next->m_previous = parked.m_previous;
    parked.m_previous = parked.m_next = nullptr;
    return std::move(parked.m_keptByRegistry);
}

void ParkedHandlers::shutdown() {
    std::vector<std::shared_ptr<ParkedHandler>> parked;
    {
        std::lock_guard lock(m_mutex);
        m_shutDown = true;
        for (ParkedHandler* entry = std::exchange(m_first, nullptr); entry;) {
            // Read before the link is cleared, or the walk would lose the rest of the list.
            ParkedHandler* next = std::exchange(entry->m_next, nullptr);
            entry->m_previous = nullptr;
            parked.push_back(std::move(entry->m_keptByRegistry));
            entry = next;
        }
    }
    // Outside the lock: a coroutine destroyed here may hold other parked handlers, which withdraw.
    for (const auto& entry : parked) entry->abandon();
}

std::shared_ptr<ParkedHandler> ParkedHandler::parkOn(Handler handler, const utility::Executor& executor) {
    auto& registry = asio::use_service<ParkedHandlers>(asio::query(executor, asio::execution::context));
    auto parked = std::make_shared<ParkedHandler>(std::move(handler), executor, registry);
    if (registry.enroll(parked)) return parked;
    parked->abandon();
    return nullptr;
}

ParkedHandler::ParkedHandler(Handler handler, const utility::Executor& executor, ParkedHandlers& registry)
    : m_registry(&registry) {
    m_handler.emplace(std::move(handler));
    m_work.emplace(asio::prefer(executor, asio::execution::outstanding_work.tracked));
}

bool ParkedHandler::complete(boost::system::error_code error, InPlace inPlace) {
    std::optional<Handler> handler;
    std::optional<utility::Executor> work;
    std::shared_ptr<ParkedHandler> registration;
    {
        std::lock_guard lock(m_mutex);
        if (!m_handler) return false;
        handler.emplace(std::move(*m_handler));
        // An optional that was moved from still counts as full; only the reset makes a second
        // complete or abandon see that the handler is gone.
        m_handler.reset();
        work.emplace(std::move(*m_work));
        m_work.reset();
        // Still under this entry's lock, which keeps the registry's context from finishing its shutdown.
        registration = std::exchange(m_registry, nullptr)->withdraw(*this);
    }
    auto call = [handler = std::move(*handler), error]() mutable { std::move(handler)(error); };
    // The lock is released by now, so a handler that dispatch runs in place may call complete on
    // this entry again: it gets false, not a deadlock.
    if (inPlace == InPlace::Allowed)
        asio::dispatch(*work, std::move(call));
    else
        asio::post(*work, std::move(call));
    return true;
}

void ParkedHandler::abandon() {
    std::optional<Handler> handler;
    std::optional<utility::Executor> work;
    {
        std::lock_guard lock(m_mutex);
        if (!m_handler) return;
        handler.emplace(std::move(*m_handler));
        m_handler.reset();
        work.emplace(std::move(*m_work));
        m_work.reset();
        m_registry = nullptr;
    }
    // The handler goes before the work it kept: its coroutine may still reach the executor as it unwinds.
    handler.reset();
}

}  // namespace tallyvane::robotlink
