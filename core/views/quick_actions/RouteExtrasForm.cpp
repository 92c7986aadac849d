/*
 * Applies the opening reset and the Next rules of the route options, with the count kept as typed
 * and filtered only when it is handed on.
 */
#include "core/views/quick_actions/RouteExtrasForm.h"

#include "core/views/quick_actions/CountField.h"

namespace tallyvane::views::quick_actions {

void RouteExtrasForm::setShown(bool show) {
    // Hiding changes nothing, so next() still gives the submitted choice while the dialog closes.
    if (!show) return;
    m_type = models::RouteRepeatType::None;
    m_count = 0;
}

void RouteExtrasForm::editCount(std::string_view typed) {
    m_count = countOf(typed);
}

std::string RouteExtrasForm::countText() const {
    return quick_actions::countText(m_count);
}

bool RouteExtrasForm::canSubmit() const {
    return m_type != models::RouteRepeatType::Repeat || m_count > 0;
}

models::RouteExtras RouteExtrasForm::next() const {
    return {.type = m_type, .repeatTimes = m_type == models::RouteRepeatType::Repeat ? m_count : 0};
}

}  // namespace tallyvane::views::quick_actions
