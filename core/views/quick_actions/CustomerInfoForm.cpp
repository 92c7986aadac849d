/*
 * Holds one name and one count across showings of the dialog and answers each button and focus
 * question from those two fields. An initial value overwrites both, and next() hands them on and
 * empties them, which makes acceptsDismissRequest() true again.
 */
#include "core/views/quick_actions/CustomerInfoForm.h"

#include "core/utility/Log.h"
#include "core/utility/TextForm.h"
#include "core/utility/TextRules.h"
#include "core/views/quick_actions/CountField.h"

#include <algorithm>

namespace tallyvane::views::quick_actions {

void CustomerInfoForm::setInitialCustomerInfo(const std::optional<models::CustomerInfo>& info) {
    // Without m_seenInitial a first absent value would equal the default m_initial and pass as no
    // change, so it would not be logged.
    if (m_seenInitial && info == m_initial) return;
    m_seenInitial = true;
    m_initial = info;
    utility::Log::i("CustomerInfoAlert initialCustomerInfo changed to: " +
                    (info ? utility::toText(*info) : std::string("null")));
    // An absent value leaves the typed fields alone, yet m_initial already holds it, so the same
    // record arriving afterwards counts as a change and fills the fields again.
    if (!info) return;
    m_name = info->name.value_or(std::string());
    m_count = info->count;
}

void CustomerInfoForm::editCount(std::string_view typed) {
    m_count = countOf(typed);
}

std::string CustomerInfoForm::countText() const {
    return quick_actions::countText(m_count);
}

bool CustomerInfoForm::canSubmit(bool customerInfoOptional) const {
    return customerInfoOptional || (!m_name.empty() && m_count > 0);
}

models::CustomerInfo CustomerInfoForm::next() {
    models::CustomerInfo info{.requestType = models::CustomerInfoType::DineIn,
                              .name = std::string(utility::trim(m_name)),
                              .count = m_count};
    m_name.clear();
    m_count = 0;
    return info;
}

bool CustomerInfoForm::acceptsDismissRequest() const {
    return utility::isBlank(m_name) && m_count == 0;
}

bool CustomerInfoForm::focusesNameOn(bool show, bool customerInfoOptional) const {
    return show && !customerInfoOptional && utility::isBlank(m_name);
}

std::int32_t CustomerInfoForm::existingCustomerCount(const std::vector<models::PendingTask>& pendingTasks) {
    return static_cast<std::int32_t>(
        std::count_if(pendingTasks.begin(), pendingTasks.end(), [](const models::PendingTask& task) {
            // The two tests are joined by "or", so a task that meets both is counted once.
            return task.customerRequest.customerInfo.has_value() ||
                   (task.currentTask && task.currentTask->callCustomerArgs.has_value());
        }));
}

}  // namespace tallyvane::views::quick_actions
