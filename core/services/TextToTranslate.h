#pragma once
// One translation request, or the host's answer to it: the answer carries the id of the request it answers,
// the translated text and the language it is in. A value; safe from any thread.

#include <cstddef>
#include <functional>
#include <string>

namespace tallyvane::services {

struct TextToTranslate {
    // The request's random id; in an answer, the id of the request answered.
    std::string id;
    // The text to translate; in an answer, the translation.
    std::string text;
    // The detected language of the text (en, zh-Hans); in an answer, the language translated into, or empty.
    std::string langCode;

    // "TextToTranslate(id=..., text=..., langCode=...)"
    std::string textForm() const;

    bool operator==(const TextToTranslate&) const = default;
};

}  // namespace tallyvane::services

template <>
struct std::hash<tallyvane::services::TextToTranslate> {
    std::size_t operator()(const tallyvane::services::TextToTranslate& value) const noexcept;
};
