#pragma once
// The three forms in which the detail screen shows a request's texts, and their labels. Immutable; safe from
// any thread.

#include "core/utility/JsonEnum.h"

#include <string>

namespace tallyvane::views::pending_task {

enum class TranslationMode { STAFF, ENGLISH, TRANSLATED };
BOOST_DESCRIBE_ENUM(TranslationMode, STAFF, ENGLISH, TRANSLATED)

constexpr utility::JsonEnumForm<TranslationMode> jsonEnumForm(TranslationMode) {
    return {"com.velmora.userapp.views.home.pendingTasks.pendingTask.TranslationMode"};
}

// The segment's label, the same in every locale: "Staff", the English language's own title, "Translated".
std::string getLabel(TranslationMode mode);

}  // namespace tallyvane::views::pending_task
