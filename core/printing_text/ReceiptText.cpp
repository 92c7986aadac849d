#include "core/printing_text/ReceiptText.h"

#include "core/models/Labels.h"
#include "core/models/StringKeys.h"
#include "core/printing_text/TimeText.h"

#include <cctype>
#include <vector>

namespace tallyvane::printing_text {

namespace {

namespace keys = models::keys;
using models::isBlank;

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isFilled(const std::optional<std::string>& text) {
    return text && !isBlank(*text);
}

// Trims the whole text and the start of every line, so an entry never ends in a blank and a name that spans
// several lines keeps no indentation.
std::string trimIndentFull(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    std::string out;
    std::size_t pos = 0;
    while (true) {
        std::size_t end = text.find_first_of("\r\n", pos);
        std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
        out += line;
        if (end == std::string_view::npos) break;
        out += '\n';
        pos = end + 1;
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    return out;
}

std::string printed(const models::Translation& text, bool isCustomerFacingText) {
    if (isCustomerFacingText) return text.translateToEnglish;
    if (text.translateToEnglish == text.translateForStaff) return text.translateForStaff;
    return text.translateForStaff + " (" + text.translateToEnglish + ")";
}

std::string entries(const std::vector<const models::CustomerRequestItem*>& items, bool isCustomerFacingText,
                    const resources::IStringTable& strings) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const models::CustomerRequestItem& item = *items[i];
        std::string entry = "[";
        entry.append(models::getLabel(item.operation, strings))
            .append("] ")
            .append(std::to_string(item.quantity))
            .append(" x ")
            .append(printed(item.itemName, isCustomerFacingText))
            .append(" ");
        if (isFilled(item.billedTo)) entry.append("(").append(*item.billedTo).append(")");
        if (i) text += '\n';
        text += trimIndentFull(entry);
    }
    return text;
}

}  // namespace

std::string removeDoubleNewLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        std::size_t found = text.find("\n\n\n", pos);
        if (found == std::string_view::npos) {
            out += text.substr(pos);
            return out;
        }
        out += text.substr(pos, found - pos);
        out += "\n\n";
        pos = found + 3;
    }
}

std::string getPrintText(const models::CustomerRequest& customerRequest, bool showMetadata,
                         bool isCustomerFacingText, std::optional<std::string_view> /*langCode*/,
                         const resources::IStringTable& strings, const TimeSettings& time) {
    std::vector<const models::CustomerRequestItem*> nonOrderable;
    std::vector<const models::CustomerRequestItem*> orderable;
    for (const auto& item : customerRequest.requestItems.items)
        (item.type == models::CustomerRequestItemType::NON_ORDERABLE ? nonOrderable : orderable)
            .push_back(&item);

    std::string text;
    if (showMetadata) {
        const date::time_zone& zone = time.zone ? *time.zone : currentTimeZone();
        text += humanReadableTimeOnly(customerRequest.createdAt, false, time.timeFormat, zone) + "\n";
        const auto& metadata = customerRequest.metadata;
        if (metadata && metadata->twilio && !isFilled(metadata->twilio->recordingSid))
            text += strings.getString(keys::no_recording_available) + "\n";
    }
    if (customerRequest.customerInfo)
        text += models::getDescription(*customerRequest.customerInfo, strings) + "\n";
    if (const auto& splitBill = customerRequest.requestItems.splitBill)
        text += strings.getString(keys::bill_split) + ": " + printed(*splitBill, isCustomerFacingText) + "\n";
    text += strings.getString(keys::summary_and_summary_data) + ": " +
            printed(customerRequest.summary, isCustomerFacingText) + "\n";
    if (!nonOrderable.empty()) {
        text.append("\n").append(strings.getString(keys::non_orderable_items)).append("\n");
        text.append(entries(nonOrderable, isCustomerFacingText, strings));
    }
    if (!orderable.empty()) {
        text.append("\n\n").append(strings.getString(keys::orderable_items)).append("\n");
        text.append(entries(orderable, isCustomerFacingText, strings));
    }
    return removeDoubleNewLines(text);
}

std::string getPrintTitle(const models::PrintTask& printTask, const resources::IStringTable& strings) {
    const auto& info = printTask.customerRequest.customerInfo;
    if (printTask.remotePrintId) {
        std::string phoneOrder = strings.getString(keys::phone_order);
        if (!info) return phoneOrder;
        std::string label = models::getLabel(info->requestType, strings);
        if (isBlank(label)) return phoneOrder;
        if (isBlank(phoneOrder)) return label;
        return phoneOrder + " - " + label;
    }
    using models::CustomerInfoType;
    if (info) {
        switch (info->requestType) {
            case CustomerInfoType::DineIn:
                return strings.getString(keys::dine_in);
            case CustomerInfoType::PickUp:
                return strings.getString(keys::pick_up);
            case CustomerInfoType::OrderTakeout:
                return strings.getString(keys::order_takeout);
            case CustomerInfoType::Reservation:
                return strings.getString(keys::reservation);
            case CustomerInfoType::Voicemail:
                return strings.getString(keys::voicemail);
            case CustomerInfoType::SupportRequest:
                return strings.getString(keys::support_request);
            case CustomerInfoType::Delivery:
            case CustomerInfoType::Other:
                break;
        }
    }
    return strings.getString(printTask.customerRequest.requiresStaff ? keys::help_request
                                                                     : keys::kitchen_order);
}

std::optional<std::string> getPrintConfigName(const models::PrintTask& printTask,
                                              const models::UserSettings& settings) {
    for (const auto& config : settings.robotServerConnectionConfigs) {
        bool byService =
            isFilled(printTask.robotServiceName) && config.serviceName == printTask.robotServiceName;
        bool byOrganization =
            isFilled(printTask.organizationId) && config.organizationId == printTask.organizationId;
        if (!byService && !byOrganization) continue;
        if (isFilled(config.name)) return config.name;
        if (isFilled(config.serviceName)) return config.serviceName;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tallyvane::printing_text
