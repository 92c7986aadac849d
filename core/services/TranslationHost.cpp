/*
 * Answers translation requests from inside the process. start launches a collector on the scope,
 * which launches one answer coroutine for each request it receives; answer calls the translator
 * and reports to MLServiceHelper under the request's id. A cancelled answer reports nothing.
 */
#include "core/services/TranslationHost.h"

#include "core/services/MLService.h"
#include "core/utility/Log.h"
#include "core/utility/TextRules.h"
#include "core/utility/Utility.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace tallyvane::services {

TranslationHost::TranslationHost(MLServiceHelper& helper, ITranslator& translator,
                                 std::function<std::string()> targetLanguage, utility::Executor io)
    : m_helper(helper),
      m_translator(translator),
      m_targetLanguage(std::move(targetLanguage)),
      m_scope(utility::getNewCoroutineScope(std::move(io), "TranslationHost")) {}

void TranslationHost::start() {
    // The collector only hands each request to a coroutine of its own, so a publisher never waits for a
    // translation to finish.
    m_scope.launch(m_helper.textToTranslate().collect(
        [this](TextToTranslate request) { m_scope.launch(answer(std::move(request))); }));
}

utility::Awaitable<void> TranslationHost::answer(TextToTranslate request) {
    std::exception_ptr failure;
    try {
        // Thrown inside the try, so a blank text or language is reported as a failure like one
        // from the translator, and the requester is not left waiting for its time limit.
        if (utility::isBlank(request.text) || utility::isBlank(request.langCode))
            throw std::invalid_argument("Nothing to translate");
        // The region is cut off, en-US becoming en, and the same short code labels the answer,
        // which MLService compares with its own wanted base.
        const std::string target = MLService::baseLanguage(m_targetLanguage());
        auto translating = m_translator.translate(request.text, request.langCode, target);
        std::string translated = co_await std::move(translating);
        m_helper.onTranslationSuccess(TextToTranslate{request.id, std::move(translated), target});
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    if (utility::isCancellation(failure)) std::rethrow_exception(failure);
    utility::Log::e("Error: " + utility::readableMessage(failure), failure);
    m_helper.onTranslationFail(request.id, failure);
}

}  // namespace tallyvane::services
