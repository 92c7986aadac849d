#pragma once
// The input of the route-options dialog: the repeat type and count, reset on every opening, and the rules of
// Next and of the count field's automatic focus. A plain value owned by the dialog; GUI thread.

#include "core/models/RouteExtras.h"
#include "core/models/RouteRepeatType.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tallyvane::views::quick_actions {

class RouteExtrasForm {
public:
    // The dialog was shown or hidden: showing it starts again from None and 0.
    void setShown(bool show);
    // A segment was tapped; the count is kept for a later return to Repeat.
    void select(models::RouteRepeatType type) { m_type = type; }
    void editCount(std::string_view typed);

    models::RouteRepeatType type() const { return m_type; }
    std::int32_t count() const { return m_count; }
    std::string countText() const;
    // The count field is there, and takes the focus when shown, only for Repeat.
    bool showsCount() const { return m_type == models::RouteRepeatType::Repeat; }
    bool focusesCountOn(bool show) const { return show && showsCount(); }

    // Repeat needs a count above 0; None and Infinite need nothing.
    bool canSubmit() const;
    // The record Next hands on: the count only for Repeat, else 0. The input stays until the next opening.
    models::RouteExtras next() const;

private:
    models::RouteRepeatType m_type = models::RouteRepeatType::None;
    std::int32_t m_count = 0;
};

}  // namespace tallyvane::views::quick_actions
