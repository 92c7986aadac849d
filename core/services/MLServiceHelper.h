#pragma once
// The hand-off between the translation service and the host that translates: requests go out on
// textToTranslate, and the host answers each one through onTranslationSuccess or onTranslationFail with the
// request's id. An answer reaches only the request it names, so any number of translations may wait at once;
// an answer for a request that nobody awaits any more is dropped. Safe from any thread.

#include "core/services/TextToTranslate.h"
#include "core/utility/Awaitable.h"
#include "core/utility/CommonFlow.h"
#include "core/utility/EventStream.h"
#include "core/utility/MainExecutor.h"

#include <boost/asio/experimental/concurrent_channel.hpp>

#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tallyvane::services {

class MLServiceHelper {
public:
    // What the host answered to one request: the translated record, or its failure.
    struct Outcome {
        std::optional<TextToTranslate> translated;
        std::exception_ptr error;

        // "(TextToTranslate(id=..., text=..., langCode=...), null)" for an answer.
        std::string textForm() const;
    };

private:
    struct Slot {
        explicit Slot(utility::Executor executor) : channel(std::move(executor), 1) {}
        utility::asio::experimental::concurrent_channel<utility::Executor,
                                                        void(boost::system::error_code, Outcome)>
            channel;
    };

public:
    // One awaited request. Its answer is kept from the moment it is registered, so an answer that comes
    // before the caller starts to wait is not lost. Unregisters the request when destroyed.
    class PendingAnswer {
    public:
        PendingAnswer(PendingAnswer&& other) noexcept;
        PendingAnswer& operator=(PendingAnswer&&) = delete;
        PendingAnswer(const PendingAnswer&) = delete;
        ~PendingAnswer();

        // The host's first answer for this request. Cancelling the caller ends the wait.
        utility::Awaitable<Outcome> answer();

    private:
        friend class MLServiceHelper;
        PendingAnswer(MLServiceHelper& helper, std::string id, std::shared_ptr<Slot> slot);
        MLServiceHelper* m_helper;
        std::string m_id;
        std::shared_ptr<Slot> m_slot;
    };

    // `main` is where textToTranslate() delivers to watchers.
    explicit MLServiceHelper(utility::MainExecutor main);
    MLServiceHelper(const MLServiceHelper&) = delete;
    MLServiceHelper& operator=(const MLServiceHelper&) = delete;

    // The requests, for a host: collect() from a coroutine, or watch() with a plain callback.
    utility::CommonFlow<TextToTranslate>& textToTranslate() { return m_textToTranslate; }

    // Registers a request id before the request is published; `executor` is the awaiting caller's.
    PendingAnswer expect(std::string id, utility::Executor executor);
    // Publishes a request to every host watching now; completes once each has taken it.
    utility::Awaitable<void> setTextToTranslate(TextToTranslate original);

    // Called by the host with the answer to the request whose id it carries.
    void onTranslationSuccess(TextToTranslate translated);
    // Called by the host when the request `id` cannot be translated.
    void onTranslationFail(std::string id, std::exception_ptr error);

private:
    void deliver(const std::string& id, Outcome outcome);
    void forget(const std::string& id);

    utility::EventStream<TextToTranslate> m_requests;
    utility::CommonFlow<TextToTranslate> m_textToTranslate;
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<Slot>> m_pending;
};

}  // namespace tallyvane::services
