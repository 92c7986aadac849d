/*
 * Turns a customer request into the text of a print, and a print task into its title and the name
 * of the connection it came from. getPrintText sorts the items into two groups, appends the
 * sections in a fixed order and finally shortens the blank gaps that joining them leaves. The same
 * path serves staff and customers; a flag passed down to each translated text picks the wording.
 * Labels come from the string table, and the functions keep no state.
 */
#include "core/printing_text/ReceiptText.h"

#include "core/utility/TextRules.h"
#include "core/utility/Utility.h"

#include "core/models/Labels.h"
#include "core/models/StringKeys.h"
#include "core/printing_text/TimeText.h"

#include <cctype>
#include <vector>

namespace tallyvane::printing_text {

namespace {

namespace keys = models::keys;
using utility::isBlank;

bool isFilled(const std::optional<std::string>& text) {
    return text && !isBlank(*text);
}

// Customers see the English text only. Staff see their own translation with the English in
// brackets, or the text once when both are equal.
std::string printed(const models::Translation& text, bool isCustomerFacingText) {
    if (isCustomerFacingText) return text.translateToEnglish;
    if (text.translateToEnglish == text.translateForStaff) return text.translateForStaff;
    return text.translateForStaff + " (" + text.translateToEnglish + ")";
}

// Writes one line per item, such as "[label] 2 x name (billedTo)", where the brackets at the end
// appear only if billedTo is filled. Newlines go between entries and not after the last, which the
// spacing in getPrintText relies on.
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
        text += utility::trimIndentFull(entry);
    }
    return text;
}

}  // namespace

// Replaces three newlines in a row with two, in one pass from left to right. The search resumes
// after each match and doesn't look at its own output again.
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
    // The groups hold pointers into customerRequest, which are used only during this call. Items
    // keep their order within a group, and every type other than NON_ORDERABLE counts as
    // orderable.
    std::vector<const models::CustomerRequestItem*> nonOrderable;
    std::vector<const models::CustomerRequestItem*> orderable;
    for (const auto& item : customerRequest.requestItems.items)
        (item.type == models::CustomerRequestItemType::NON_ORDERABLE ? nonOrderable : orderable)
            .push_back(&item);

    std::string text;
    if (showMetadata) {
        // Without a zone in the settings, the time is shown in the current time zone.
        const date::time_zone& zone = time.zone ? *time.zone : currentTimeZone();
        text += humanReadableTimeOnly(customerRequest.createdAt, false, time.timeFormat, zone) + "\n";
        const auto& metadata = customerRequest.metadata;
        // The notice needs twilio metadata with an absent or blank recordingSid; a request without
        // such metadata gets no notice.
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
        // Two newlines leave one blank line after the non-orderable entries, which end without a
        // newline. If that group is empty, the summary's own newline makes three, and
        // removeDoubleNewLines brings them back to two.
        text.append("\n\n").append(strings.getString(keys::orderable_items)).append("\n");
        text.append(entries(orderable, isCustomerFacingText, strings));
    }
    return removeDoubleNewLines(text);
}

// A task with a remotePrintId is titled as a phone order, joined by " - " to the label of its
// request type when both are filled. Other tasks are titled by request type alone.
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
            // These two types have no title of their own here and share the fallback below with
            // requests that lack customer info.
            case CustomerInfoType::Delivery:
            case CustomerInfoType::Other:
                break;
        }
    }
    return strings.getString(printTask.customerRequest.requiresStaff ? keys::help_request
                                                                     : keys::kitchen_order);
}

// The first connection that matches by service name or organization decides the result, even if it
// has no filled name to return; later ones are not tried.
std::optional<std::string> getPrintConfigName(const models::PrintTask& printTask,
                                              const models::UserSettings& settings) {
    for (const auto& config : settings.robotServerConnectionConfigs) {
        // Two absent optionals compare equal, so without the isFilled check a task lacking a
        // service name would match a connection that lacks one too. The organization test needs
        // its check for the same reason.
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
