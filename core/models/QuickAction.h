#pragma once
// One entry of the quick-actions grid, and the list a fresh user starts with. Values; safe from any thread.

#include "core/models/QuickActionType.h"

#include <boost/describe/class.hpp>

#include <array>
#include <string_view>
#include <vector>

namespace tallyvane::models {

struct QuickAction {
    QuickActionType type = QuickActionType::UNKNOWN;
    bool visible = true;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.quickActions.QuickAction";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"type"};

    bool operator==(const QuickAction&) const = default;
};
BOOST_DESCRIBE_STRUCT(QuickAction, (), (type, visible))

// Every kind but UNKNOWN, in declaration order, all visible; built once.
const std::vector<QuickAction>& defaultQuickActions();

}  // namespace tallyvane::models
