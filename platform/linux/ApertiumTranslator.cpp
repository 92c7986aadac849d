/*
 * Translates text by running the Apertium program as a child process and collecting what it
 * prints. Language codes become three-letter ones and are joined into a pair, which counts as
 * installed when its mode file exists under the data directory. The run is bound by an output
 * limit and a time-out. Nothing found on disk is remembered, so a pair installed or removed while
 * the app runs is noticed on the next call.
 */
#include "platform/linux/ApertiumTranslator.h"

#include "core/services/MLService.h"
#include "core/utility/WithTimeout.h"
#include "platform/linux/ChildProcess.h"

#include <unicode/uloc.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace tallyvane::platform::linux {

namespace {

// Apertium names languages by their three-letter ISO 639 codes: en gives eng.
std::string threeLetterCode(const std::string& langCode) {
    const std::string base = services::MLService::baseLanguage(langCode);
    if (base.size() == 3) return base;
    // ICU gives an empty string for a language it does not know, which installedPair then takes as
    // no pair.
    const char* code = uloc_getISO3Language(base.c_str());
    return code ? code : "";
}

bool isExecutable(const std::filesystem::path& path) {
    return ::access(path.c_str(), X_OK) == 0 && !std::filesystem::is_directory(path);
}

bool isOnPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return isExecutable(program);
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to the two standard folders, while a PATH set to nothing finds no
    // program.
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        if (!folder.empty() && isExecutable(std::filesystem::path(folder) / program)) return true;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return false;
}

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

}  // namespace

ApertiumTranslator::ApertiumTranslator(utility::IClock& clock, Options options)
    : m_clock(clock), m_options(std::move(options)) {}

bool ApertiumTranslator::isAvailable() const {
    std::error_code ignored;
    return isOnPath(m_options.program) &&
           std::filesystem::is_directory(m_options.dataDirectory / "modes", ignored);
}

bool ApertiumTranslator::canTranslateInto(const std::string& targetLangCode) const {
    // English needs no pair, so this holds even when Apertium is missing.
    if (services::MLService::baseLanguage(targetLangCode) == "en") return true;
    return isAvailable() && installedPair("en", targetLangCode).has_value();
}

std::optional<std::string> ApertiumTranslator::installedPair(const std::string& sourceLangCode,
                                                             const std::string& targetLangCode) const {
    const std::string source = threeLetterCode(sourceLangCode);
    const std::string target = threeLetterCode(targetLangCode);
    if (source.empty() || target.empty()) return std::nullopt;
    std::string pair = source + "-" + target;
    std::error_code ignored;
    // From en to es this looks for modes/eng-spa.mode; passing an error code makes a failed lookup
    // count as not installed instead of throwing.
    if (!std::filesystem::is_regular_file(m_options.dataDirectory / "modes" / (pair + ".mode"), ignored))
        return std::nullopt;
    return pair;
}

utility::Awaitable<std::string> ApertiumTranslator::translate(std::string text, std::string sourceLangCode,
                                                              std::string targetLangCode) {
    if (services::MLService::baseLanguage(sourceLangCode) ==
        services::MLService::baseLanguage(targetLangCode))
        co_return text;
    const auto pair = installedPair(sourceLangCode, targetLangCode);
    if (!pair)
        throw std::runtime_error("No Apertium language pair translates " + sourceLangCode + " into " +
                                 targetLangCode);

    // -u: unknown words come through as they are, without Apertium's "*" mark.
    const std::size_t outputLimit = m_options.outputPerInputByte * text.size() + m_options.outputAllowance;
    // The limit has to be worked out before the text is moved away. With the default options, 1000
    // bytes of text may bring 4 * 1000 + 65536 = 69536 bytes, error output included.
    auto running = runChildProcess(m_options.program, {"-d", m_options.dataDirectory.string(), "-u", *pair},
                                   std::move(text), outputLimit);
    const auto timeout = std::chrono::duration_cast<utility::IClock::Duration>(m_options.timeout);
    auto bounded = utility::withTimeout(std::move(running), timeout, m_clock, "Apertium timed out");
    auto result = co_await std::move(bounded);
    // A run ended by a signal also lands here, as its status is 128 plus the signal number.
    if (result.exitStatus != 0)
        throw std::runtime_error("Apertium ended with status " + std::to_string(result.exitStatus) + ": " +
                                 firstLine(result.errorOutput));
    co_return result.output;
}

}  // namespace tallyvane::platform::linux
