#pragma once
// The translation host inside this process, the part a phone's host shell plays: it watches the requests of
// MLServiceHelper, has the translator put each one into the device's language, and answers with the
// request's id, or reports the failure under that id. Requests are translated side by side on the I/O
// executor; destroying the host stops the ones still running.

#include "core/services/ITranslator.h"
#include "core/services/MLServiceHelper.h"
#include "core/utility/CoroutineScope.h"

#include <functional>
#include <string>

namespace tallyvane::services {

class TranslationHost {
public:
    // `targetLanguage` gives the device's preferred language (en-US or en), read for every request.
    TranslationHost(MLServiceHelper& helper, ITranslator& translator,
                    std::function<std::string()> targetLanguage, utility::Executor io);
    TranslationHost(const TranslationHost&) = delete;
    TranslationHost& operator=(const TranslationHost&) = delete;

    // Starts watching the requests; call once.
    void start();

private:
    utility::Awaitable<void> answer(TextToTranslate request);

    MLServiceHelper& m_helper;
    ITranslator& m_translator;
    std::function<std::string()> m_targetLanguage;
    utility::CoroutineScope m_scope;
};

}  // namespace tallyvane::services
