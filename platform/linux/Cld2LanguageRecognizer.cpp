#include "platform/linux/Cld2LanguageRecognizer.h"

#include "core/utility/ProgramModule.h"
#include "platform/linux/Cld2Calls.h"

namespace tallyvane::platform::linux {

std::optional<std::string> Cld2LanguageRecognizer::dominantLanguage(std::string_view text) const {
    // Opened once; a failed opening is tried again at the next call.
    static const Cld2Calls& cld2 =
        utility::programModuleEntry<Cld2Calls>(Cld2Calls::kModule, Cld2Calls::kEntry);
    return cld2.dominantLanguage(text);
}

}  // namespace tallyvane::platform::linux
