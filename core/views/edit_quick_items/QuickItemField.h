#pragma once
// One saved quick item while the editor is open: its identity in the editor's list, its text as typed and
// the validation message it carries. A value; safe from any thread.

#include <boost/describe/class.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::views::edit_quick_items {

struct QuickItemField {
    // Unique within the open editor's list (the screen keys its rows by it); never stored.
    std::int64_t id = 0;
    std::string value;
    std::optional<std::string> error;

    static constexpr std::string_view kSerialName = "QuickItemField";

    bool operator==(const QuickItemField&) const = default;
};
BOOST_DESCRIBE_STRUCT(QuickItemField, (), (id, value, error))

}  // namespace tallyvane::views::edit_quick_items
