#pragma once
// The three forms in which the detail screen shows a request's texts, and their labels. Immutable; safe from
// any thread.

#include "core/resources/IStringTable.h"
#include "core/utility/JsonEnum.h"

#include <string>

namespace tallyvane::views::pending_task {

enum class TranslationMode { STAFF, ENGLISH, TRANSLATED };
BOOST_DESCRIBE_ENUM(TranslationMode, STAFF, ENGLISH, TRANSLATED)

constexpr utility::JsonEnumForm<TranslationMode> jsonEnumForm(TranslationMode) {
    return {"com.velmora.userapp.views.home.pendingTasks.pendingTask.TranslationMode"};
}

// The texts of "staff" and "translated"; for ENGLISH the English language's own title, in every locale.
std::string getLabel(TranslationMode mode, const resources::IStringTable& strings);

}  // namespace tallyvane::views::pending_task
