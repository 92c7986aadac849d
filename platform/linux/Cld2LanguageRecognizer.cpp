#include "platform/linux/Cld2LanguageRecognizer.h"

#include "core/utility/ProgramModule.h"
#include "platform/linux/Cld2Calls.h"

namespace tallyvane::platform::linux {

std::optional<std::string> Cld2LanguageRecognizer::dominantLanguage(std::string_view text) const {
    return utility::programModuleEntry<Cld2Calls>().dominantLanguage(text);
}

}  // namespace tallyvane::platform::linux
