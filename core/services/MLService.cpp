/*
 * Turns a guest text into the wanted language by one round trip over MLServiceHelper.
 * translateText detects the source language, registers its request with the helper, then runs
 * exchange under a time limit; exchange publishes the request and waits on the registered answer.
 * Language codes are compared by their base part, and the text that comes out of a round trip
 * passes through withoutBlankLines, translated or not. A failure ends in the input text, except a
 * cancellation, which is thrown on to the caller.
 */
#include "core/services/MLService.h"

#include "core/utility/Log.h"
#include "core/utility/RandomId.h"
#include "core/utility/Utility.h"
#include "core/utility/WithTimeout.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <boost/asio/this_coro.hpp>

#include <exception>
#include <utility>

namespace tallyvane::services {

namespace {

// Empty, or white space only in the Unicode sense (an ideographic space counts).
bool isBlankLine(std::string_view line) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
    const auto length = static_cast<int32_t>(line.size());
    int32_t offset = 0;
    while (offset < length) {
        UChar32 codePoint = 0;
        U8_NEXT(bytes, offset, length, codePoint);
        // U8_NEXT moves offset past one code point and gives a negative value for malformed UTF-8,
        // so a line with broken bytes counts as text and is kept.
        if (codePoint < 0 || !u_isUWhiteSpace(codePoint)) return false;
    }
    return true;
}

}  // namespace

MLService::MLService(MLServiceHelper& helper, const ILanguageRecognizer& recognizer,
                     std::function<bool()> isTranslationAvailable, utility::IClock& clock, Options options)
    : m_helper(helper),
      m_recognizer(recognizer),
      m_isTranslationAvailable(std::move(isTranslationAvailable)),
      m_clock(clock),
      m_options(options) {}

MLService::MLService(MLServiceHelper& helper, const ILanguageRecognizer& recognizer,
                     std::function<bool()> isTranslationAvailable, utility::IClock& clock)
    : MLService(helper, recognizer, std::move(isTranslationAvailable), clock, Options{}) {}

std::string MLService::baseLanguage(std::string_view langCode) {
    // find gives npos when there is no dash, and substr then takes the whole code: en stays en.
    return std::string(langCode.substr(0, langCode.find('-')));
}

std::string MLService::withoutBlankLines(std::string_view text) {
    std::string result;
    bool first = true;
    std::size_t start = 0;
    // The bound includes text.size(), so a text ending in a line break yields one last empty line,
    // which is dropped as blank. "Hi\r\n\r\n there\n" is cut into "Hi", "", " there" and "", and
    // gives "Hi\n there".
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!isBlankLine(line)) {
            if (!first) result += '\n';
            result += line;
            first = false;
        }
        if (end == std::string_view::npos) break;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return result;
}

utility::Awaitable<std::string> MLService::translateText(std::string text, std::string targetLangCode) {
    const std::string wantedBase = baseLanguage(targetLangCode);
    // An absent result and the code und are handled alike: the text goes back as it came, blank
    // lines included, and no request is registered.
    const std::string detected = m_recognizer.dominantLanguage(text).value_or("und");
    if (detected == "und") {
        utility::Log::e("MLKit could not determine language for text [" + text +
                        "]. Returning original text.");
        co_return text;
    }

    TextToTranslate request{utility::generateRandomId(), text, detected};
    auto executor = co_await utility::asio::this_coro::executor;
    // Registered before the request goes out, so an answer however quick finds its caller.
    auto pending = m_helper.expect(request.id, executor);
    utility::Log::i("Translating [" + text + "] from [" + detected + "] to [" + wantedBase + "]");

    std::string result = text;
    std::exception_ptr failure;
    try {
        auto exchanged = exchange(pending, std::move(request));
        const auto timeout =
            std::chrono::duration_cast<utility::IClock::Duration>(m_options.translationTimeout);
        // The limit covers publishing as well as waiting, since exchange does both.
        auto bounded = utility::withTimeout(std::move(exchanged), timeout, m_clock, "Translation timed out");
        auto outcome = co_await std::move(bounded);
        if (!outcome) {
            utility::Log::e("Automatic translation is disabled: no translation back end is installed.");
        } else if (outcome->error) {
            std::rethrow_exception(outcome->error);
        } else {
            utility::Log::i("onTranslationResult: " + outcome->textForm());
            const std::string answerBase = baseLanguage(outcome->translated->langCode);
            // With a target of pt-BR the wanted base is pt, so an answer in pt or pt-PT is
            // accepted, and one in es leaves the input text as the result.
            if (answerBase == wantedBase) {
                result = outcome->translated->text;
            } else {
                utility::Log::e("Translation result langCode [" + answerBase +
                                "] does not match targetLangCode [" + wantedBase +
                                "]. Returning original text.");
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        utility::Log::e("Translation timed out or failed", failure);
        // A cancelled caller has stopped listening: it is told so rather than handed a result.
        if (utility::isCancellation(failure)) std::rethrow_exception(failure);
        result = text;
    }
    co_return withoutBlankLines(result);
}

// Runs while translateText waits, whose frame owns `pending`. Gives nothing, without publishing,
// when no back end is installed, so the caller need not sit out the time limit.
utility::Awaitable<std::optional<MLServiceHelper::Outcome>> MLService::exchange(
    MLServiceHelper::PendingAnswer& pending, TextToTranslate request) {
    if (!m_isTranslationAvailable()) co_return std::nullopt;
    auto publishing = m_helper.setTextToTranslate(std::move(request));
    co_await std::move(publishing);
    auto outcome = co_await pending.answer();
    co_return outcome;
}

}  // namespace tallyvane::services
