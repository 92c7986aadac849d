#include "core/views/print_tasks/PrintTaskRows.h"

#include "core/models/StringKeys.h"
#include "core/printing_text/ReceiptText.h"
#include "core/printing_text/TimeText.h"
#include "core/utility/TextRules.h"

namespace tallyvane::views::print_tasks {

namespace {

PrintTaskRow makeRow(const models::PrintTask& task, bool remoteList, const models::UserSettings& settings,
                     const resources::IStringTable& strings, const date::time_zone& zone) {
    namespace keys = models::keys;
    const models::CustomerRequest& request = task.customerRequest;
    PrintTaskRow row;
    row.printTaskId = std::to_string(task.id);
    if (auto name = printing_text::getPrintConfigName(task, settings); name && !utility::isBlank(*name))
        row.configName = std::move(name);
    if (task.requestNumber >= 1) row.requestNumber = task.requestNumber;
    row.title = printing_text::getPrintTitle(task, strings);
    row.summary = summaryText(request);
    if (!task.remotePrintId) {
        const std::string place = request.locationRequestShouldBeSentTo
                                      ? request.locationRequestShouldBeSentTo->name
                                      : strings.getString(keys::unknown);
        row.locationLine = strings.getString(keys::location_and_location_name, {place});
    }
    row.showStaffBadge = request.requiresStaff && !remoteList;
    row.createdTime =
        printing_text::humanReadableTimeOnly(request.createdAt, false, settings.timeFormat, zone);
    row.printed = task.lastPrintedAt.has_value();
    row.printedLine = strings.getString(keys::reprinted) + ": " +
                      (task.lastPrintedAt ? printing_text::humanReadableTimeOnly(*task.lastPrintedAt, false,
                                                                                 settings.timeFormat, zone)
                                          : strings.getString(keys::unknown));
    return row;
}

}  // namespace

std::string summaryText(const models::CustomerRequest& request) {
    const auto& summary = request.summary;
    if (summary.translateToEnglish == summary.translateForStaff) return summary.translateForStaff;
    return summary.translateForStaff + " (" + summary.translateToEnglish + ")";
}

PrintTaskRow printTaskRow(const models::PrintTask& task, bool remoteList,
                          const models::UserSettings& settings, const resources::IStringTable& strings) {
    return makeRow(task, remoteList, settings, strings, printing_text::currentTimeZone());
}

std::vector<PrintTaskRow> printTaskRows(const std::vector<models::PrintTask>& tasks, bool remoteList,
                                        const models::UserSettings& settings,
                                        const resources::IStringTable& strings) {
    // The zone is looked up once for the whole list.
    const date::time_zone& zone = printing_text::currentTimeZone();
    std::vector<PrintTaskRow> rows;
    rows.reserve(tasks.size());
    for (const models::PrintTask& task : tasks)
        rows.push_back(makeRow(task, remoteList, settings, strings, zone));
    return rows;
}

std::string deleteConfirmationText(const models::PrintTask& task, const models::UserSettings& settings) {
    return std::to_string(task.requestNumber) + ", " +
           printing_text::humanReadableTimeOnly(task.createdAt, false, settings.timeFormat);
}

}  // namespace tallyvane::views::print_tasks
