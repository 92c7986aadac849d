/*
 * Turns a display mode into its segment text; the English one comes from the language model's
 * title, the other two are fixed here.
 */
#include "core/views/pending_task/TranslationMode.h"

#include "core/models/Language.h"

namespace tallyvane::views::pending_task {

std::string getLabel(TranslationMode mode) {
    switch (mode) {
        case TranslationMode::STAFF:
            return "Staff";
        case TranslationMode::ENGLISH:
            return std::string(models::title(models::Language::English));
        case TranslationMode::TRANSLATED:
            return "Translated";
    }
    // A value outside the enumerators gets an empty label.
    return {};
}

}  // namespace tallyvane::views::pending_task
