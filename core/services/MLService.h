#pragma once
// Translates guest texts on the device: recognises the text's language, hands a request to the translation
// host through MLServiceHelper, waits a bounded time for the answer with the request's id, checks that it is
// in the wanted language and removes blank lines. Whatever fails, the caller gets the input text back. Runs
// on the caller's executor; any number of translations may run at once.

#include "core/services/ILanguageRecognizer.h"
#include "core/services/IMLService.h"
#include "core/services/MLServiceHelper.h"
#include "core/utility/IClock.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace tallyvane::services {

class MLService final : public IMLService {
public:
    struct Options {
        // How long one translation waits for the host's answer.
        std::chrono::milliseconds translationTimeout{10000};
    };

    // `isTranslationAvailable` tells whether a translation back end is installed.
    MLService(MLServiceHelper& helper, const ILanguageRecognizer& recognizer,
              std::function<bool()> isTranslationAvailable, utility::IClock& clock, Options options);
    MLService(MLServiceHelper& helper, const ILanguageRecognizer& recognizer,
              std::function<bool()> isTranslationAvailable, utility::IClock& clock);

    utility::Awaitable<std::string> translateText(std::string text, std::string targetLangCode) override;

    // The part of a language code before its first "-": pt-BR gives pt.
    static std::string baseLanguage(std::string_view langCode);
    // The lines of `text` (split at CR LF, LF and CR) that are not blank, joined with LF; lines are kept as
    // they are otherwise.
    static std::string withoutBlankLines(std::string_view text);

private:
    utility::Awaitable<std::optional<MLServiceHelper::Outcome>> exchange(
        MLServiceHelper::PendingAnswer& pending, TextToTranslate request);

    MLServiceHelper& m_helper;
    const ILanguageRecognizer& m_recognizer;
    std::function<bool()> m_isTranslationAvailable;
    utility::IClock& m_clock;
    const Options m_options;
};

}  // namespace tallyvane::services
