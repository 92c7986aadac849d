/*
 * Gives the translation record its log text and its hash.
 */
#include "core/services/TextToTranslate.h"

namespace tallyvane::services {

std::string TextToTranslate::textForm() const {
    return "TextToTranslate(id=" + id + ", text=" + text + ", langCode=" + langCode + ")";
}

}  // namespace tallyvane::services

// Combines the three fields that == compares, so equal records hash alike; the factor 31 makes the
// order of the fields count.
std::size_t std::hash<tallyvane::services::TextToTranslate>::operator()(
    const tallyvane::services::TextToTranslate& value) const noexcept {
    const std::hash<std::string> hashText;
    std::size_t result = hashText(value.id);
    result = 31 * result + hashText(value.text);
    result = 31 * result + hashText(value.langCode);
    return result;
}
