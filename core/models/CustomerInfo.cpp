/*
 * Builds a guest's description by appending one labelled line per detail in a fixed order,
 * starting with the request type, which is always present.
 */
#include "core/models/CustomerInfo.h"

#include "core/models/Labels.h"
#include "core/models/StringKeys.h"
#include "core/utility/TextRules.h"

namespace tallyvane::models {

std::string getDescription(const CustomerInfo& info, const resources::IStringTable& strings) {
    std::string text;
    auto line = [&](const resources::StringResource& key, std::string_view value) {
        text += strings.getString(key);
        text += ": ";
        text += value;
        text += '\n';
    };
    line(keys::request_type, getLabel(info.requestType, strings));
    // A blank name is skipped, but the optional fields further down are tested only for presence,
    // so an empty phone number still gets a line.
    if (info.name && !utility::isBlank(*info.name)) line(keys::customer_name, *info.name);
    // The count is shown for these two kinds only, even when another kind carries one.
    if (info.requestType == CustomerInfoType::DineIn || info.requestType == CustomerInfoType::Reservation)
        line(keys::customer_count, std::to_string(info.count));
    if (info.phoneNumber) line(keys::phone_number, *info.phoneNumber);
    if (info.email) line(keys::email, *info.email);
    if (info.address) line(keys::address, *info.address);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace tallyvane::models
