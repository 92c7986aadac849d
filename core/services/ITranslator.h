#pragma once
// A machine translator available on the device, the back end of the translation host.

#include "core/utility/Awaitable.h"

#include <string>

namespace tallyvane::services {

class ITranslator {
public:
    virtual ~ITranslator() = default;

    // Whether a translation back end is installed at all.
    virtual bool isAvailable() const = 0;
    // The back end's name, as the staff may know it from the system.
    virtual std::string name() const = 0;
    // Whether English guest texts can be put into the language `targetLangCode` (en-US, es, pt-BR).
    virtual bool canTranslateInto(const std::string& targetLangCode) const = 0;
    // `text` from the language `sourceLangCode` into `targetLangCode` (codes such as en, es or pt-BR). Throws
    // when that pair cannot be translated or the back end fails.
    virtual utility::Awaitable<std::string> translate(std::string text, std::string sourceLangCode,
                                                      std::string targetLangCode) = 0;
};

}  // namespace tallyvane::services
