#pragma once
// The input of the customer-information dialog: the name and count the staff type, kept while the dialog is
// hidden, prefilled from the screen's initial customer information, and the rules of its buttons (Next, the
// dismiss request) and of its automatic focus. A plain value owned by the dialog; GUI thread.

#include "core/models/CustomerInfo.h"
#include "core/models/PendingTask.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::views::quick_actions {

class CustomerInfoForm {
public:
    // The dialog's initial customer information, when the dialog is first built and on every later value:
    // a value equal to the one before is no change. A change is logged; a present value fills the fields.
    void setInitialCustomerInfo(const std::optional<models::CustomerInfo>& info);

    void editName(std::string text) { m_name = std::move(text); }
    void editCount(std::string_view typed);

    const std::string& name() const { return m_name; }
    std::int32_t count() const { return m_count; }
    std::string countText() const;

    // Next is enabled when the information is optional, or a name is typed and the count is above 0.
    bool canSubmit(bool customerInfoOptional) const;
    // The record Next hands on (a dine-in with the trimmed name and the count); the fields are emptied.
    models::CustomerInfo next();
    // A tap outside or the back key closes the dialog only while nothing is typed.
    bool acceptsDismissRequest() const;
    // Whether showing the dialog (or hiding it) moves the focus into the name field: only when it is shown
    // for information that is not optional and no name is there yet. Decided after any prefill of the same
    // update.
    bool focusesNameOn(bool show, bool customerInfoOptional) const;

    // The pending requests a customer can be taken from: those whose request carries customer information or
    // whose current task calls a customer.
    static std::int32_t existingCustomerCount(const std::vector<models::PendingTask>& pendingTasks);

private:
    bool m_seenInitial = false;
    std::optional<models::CustomerInfo> m_initial;
    std::string m_name;
    std::int32_t m_count = 0;
};

}  // namespace tallyvane::views::quick_actions
