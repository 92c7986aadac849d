/*
 * Decides whether a request needs staff when no explicit value is given. The items are checked
 * first and the kind of request second, so the result depends only on the two arguments.
 */
#include "core/models/CustomerRequest.h"

#include <algorithm>

namespace tallyvane::models {

bool CustomerRequest::defaultRequiresStaff(const RequestItems& items,
                                           const std::optional<CustomerInfo>& info) {
    bool anyNonOrderable = std::any_of(
        items.items.begin(), items.items.end(),
        [](const CustomerRequestItem& item) { return item.type == CustomerRequestItemType::NON_ORDERABLE; });
    // One such item settles it whatever the kind: a Delivery request with a NON_ORDERABLE item
    // gives true, without one false.
    if (anyNonOrderable) return true;
    if (!info) return false;
    switch (info->requestType) {
        case CustomerInfoType::DineIn:
        case CustomerInfoType::PickUp:
        case CustomerInfoType::OrderTakeout:
        case CustomerInfoType::Reservation:
        case CustomerInfoType::Voicemail:
        case CustomerInfoType::SupportRequest:
            return true;
        case CustomerInfoType::Delivery:
        case CustomerInfoType::Other:
            return false;
    }
    return false;
}

}  // namespace tallyvane::models
