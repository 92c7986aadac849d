/*
 * Matches answers to waiting requests through a map from request id to a channel for one answer.
 * expect adds the entry and must come before setTextToTranslate publishes the request; the host's
 * answer then goes through deliver into that channel, where PendingAnswer::answer receives it.
 * Destroying the PendingAnswer removes the entry. The mutex guards the map alone.
 */
#include "core/services/MLServiceHelper.h"

#include "core/utility/Log.h"
#include "core/utility/Utility.h"

#include <stdexcept>
#include <utility>

namespace tallyvane::services {

std::string MLServiceHelper::Outcome::textForm() const {
    const std::string answer = translated ? translated->textForm() : "null";
    const std::string failure = error ? utility::readableMessage(error) : "null";
    return "(" + answer + ", " + failure + ")";
}

MLServiceHelper::PendingAnswer::PendingAnswer(MLServiceHelper& helper, std::string id,
                                              std::shared_ptr<Slot> slot)
    : m_helper(&helper), m_id(std::move(id)), m_slot(std::move(slot)) {}

// Clears the source's helper pointer, so that just one of the two objects unregisters the request
// when destroyed.
MLServiceHelper::PendingAnswer::PendingAnswer(PendingAnswer&& other) noexcept
    : m_helper(std::exchange(other.m_helper, nullptr)),
      m_id(std::move(other.m_id)),
      m_slot(std::move(other.m_slot)) {}

MLServiceHelper::PendingAnswer::~PendingAnswer() {
    if (m_helper) m_helper->forget(m_id);
}

utility::Awaitable<MLServiceHelper::Outcome> MLServiceHelper::PendingAnswer::answer() {
    // The local copy keeps the channel alive for as long as this coroutine waits on it.
    auto slot = m_slot;
    Outcome outcome = co_await slot->channel.async_receive(utility::UseAwaitable{});
    co_return outcome;
}

MLServiceHelper::MLServiceHelper(utility::MainExecutor main)
    : m_textToTranslate(m_requests, std::move(main)) {}

MLServiceHelper::PendingAnswer MLServiceHelper::expect(std::string id, utility::Executor executor) {
    auto slot = std::make_shared<Slot>(std::move(executor));
    {
        std::lock_guard lock(m_mutex);
        // Ids must be unique among the waiting requests; a duplicate is refused and the entry
        // already there stays untouched.
        if (!m_pending.emplace(id, slot).second)
            throw std::logic_error("A translation with the id " + id + " is already awaited");
    }
    return PendingAnswer(*this, std::move(id), std::move(slot));
}

utility::Awaitable<void> MLServiceHelper::setTextToTranslate(TextToTranslate original) {
    auto emitting = m_requests.emit(std::move(original));
    co_await std::move(emitting);
}

void MLServiceHelper::onTranslationSuccess(TextToTranslate translated) {
    utility::Log::i("onTranslationSuccess: " + translated.textForm());
    const std::string id = translated.id;
    deliver(id, Outcome{std::move(translated), nullptr});
}

void MLServiceHelper::onTranslationFail(std::string id, std::exception_ptr error) {
    // A null error would make an outcome with neither a translation nor a failure, and MLService
    // reads the translation whenever the error is null.
    if (!error) error = std::make_exception_ptr(std::runtime_error("The translation failed"));
    utility::Log::e("onTranslatedFail: " + utility::readableMessage(error));
    deliver(id, Outcome{std::nullopt, std::move(error)});
}

void MLServiceHelper::deliver(const std::string& id, Outcome outcome) {
    // The shared pointer is taken under the lock and used after it, so forget may erase the entry
    // meanwhile without destroying the channel being sent to.
    std::shared_ptr<Slot> slot;
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_pending.find(id); found != m_pending.end()) slot = found->second;
    }
    // The slot holds one answer; a second answer to the same request is dropped like an unknown one.
    if (slot) slot->channel.try_send(boost::system::error_code{}, std::move(outcome));
}

void MLServiceHelper::forget(const std::string& id) {
    std::lock_guard lock(m_mutex);
    m_pending.erase(id);
}

}  // namespace tallyvane::services
