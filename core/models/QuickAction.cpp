/*
 * Builds the starting quick-action list from the enum itself, so a newly declared kind joins it
 * without a change here.
 */
#include "core/models/QuickAction.h"

namespace tallyvane::models {

const std::vector<QuickAction>& defaultQuickActions() {
    static const std::vector<QuickAction> actions = [] {
        std::vector<QuickAction> all;
        for (QuickActionType type : utility::enumValues<QuickActionType>())
            if (type != QuickActionType::UNKNOWN) all.push_back({type, true});
        return all;
    }();
    return actions;
}

}  // namespace tallyvane::models
