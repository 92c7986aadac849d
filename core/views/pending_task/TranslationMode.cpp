#include "core/views/pending_task/TranslationMode.h"

#include "core/models/Language.h"
#include "core/resources/Res.h"

namespace tallyvane::views::pending_task {

std::string getLabel(TranslationMode mode, const resources::IStringTable& strings) {
    switch (mode) {
        case TranslationMode::STAFF:
            return strings.getString(resources::Res::string::staff);
        case TranslationMode::ENGLISH:
            return std::string(models::title(models::Language::English));
        case TranslationMode::TRANSLATED:
            return strings.getString(resources::Res::string::translated);
    }
    return {};
}

}  // namespace tallyvane::views::pending_task
