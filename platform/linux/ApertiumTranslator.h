#pragma once
// Machine translation on this computer with Apertium: the text goes to an `apertium` child process on its
// standard input (never through a shell), under a time-out. Only the language pairs installed can be
// translated; any other pair (Chinese, for one) fails, and the caller keeps its original text. Runs on the
// caller's executor.

#include "core/services/ITranslator.h"
#include "core/utility/IClock.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tallyvane::platform::linux {

struct ApertiumTranslatorOptions {
    std::string program = "apertium";
    // Where the installed pairs' modes live, in modes/<pair>.mode.
    std::filesystem::path dataDirectory = "/usr/share/apertium";
    std::chrono::milliseconds timeout{8000};
    // The most a translation may write: this many bytes per byte of text, plus the allowance. A program
    // that writes more is stopped and the translation fails.
    std::size_t outputPerInputByte = 4;
    std::size_t outputAllowance = 64 * 1024;
};

class ApertiumTranslator final : public services::ITranslator {
public:
    using Options = ApertiumTranslatorOptions;

    explicit ApertiumTranslator(utility::IClock& clock, Options options = {});

    bool isAvailable() const override;
    std::string name() const override { return "Apertium"; }
    // English itself, or a language with an installed English pair.
    bool canTranslateInto(const std::string& targetLangCode) const override;
    // A text already in the target language comes back unchanged, without a process.
    utility::Awaitable<std::string> translate(std::string text, std::string sourceLangCode,
                                              std::string targetLangCode) override;

    // Apertium's name of the pair (eng-spa) when it is installed.
    std::optional<std::string> installedPair(const std::string& sourceLangCode,
                                             const std::string& targetLangCode) const;

private:
    utility::IClock& m_clock;
    const Options m_options;
};

}  // namespace tallyvane::platform::linux
