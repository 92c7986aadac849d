#pragma once
// On-device translation of guest texts into the staff's language.

#include "core/utility/Awaitable.h"

#include <string>

namespace tallyvane::services {

class IMLService {
public:
    virtual ~IMLService() = default;

    // The translated text, or the input itself when it cannot be translated.
    virtual utility::Awaitable<std::string> translateText(std::string text, std::string targetLangCode) = 0;
};

}  // namespace tallyvane::services
