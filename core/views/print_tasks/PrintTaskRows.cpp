/*
 * Turns print tasks into the rows that a prints list draws, with texts and times already worked
 * out. makeRow does the work for one task: the single-task call hands it the caller's string
 * table, while the list call hands it one ListTexts cache and one time zone for all its rows.
 * Nothing is kept between calls. Held reprint buttons are not known here, so reprintEnabled keeps
 * its default and the view model sets it afterwards.
 */
#include "core/views/print_tasks/PrintTaskRows.h"

#include "core/models/StringKeys.h"
#include "core/printing_text/ReceiptText.h"
#include "core/printing_text/TimeText.h"
#include "core/utility/TextRules.h"

#include <map>
#include <string_view>
#include <utility>

namespace tallyvane::views::print_tasks {

namespace {

// The texts of one list build: a list names the same few texts on every card, and each lookup in the table
// reads its strings file, so each distinct text (with the same arguments) is asked for once per list. Lives
// for one build on one thread.
class ListTexts final : public resources::IStringTable {
public:
    explicit ListTexts(const resources::IStringTable& table) : m_table(table) {}

    using resources::IStringTable::getString;
    std::string getString(const resources::StringResource& resource,
                          const std::vector<std::string>& args) const override {
        // The arguments belong to the key because one resource gives a different text for each
        // place name: "Bar" and "Terrace" become two entries.
        auto key = std::make_pair(resource.id, args);
        auto found = m_texts.find(key);
        if (found == m_texts.end())
            found = m_texts.emplace(std::move(key), m_table.getString(resource, args)).first;
        return found->second;
    }

private:
    const resources::IStringTable& m_table;
    // Mutable so that the const getString can fill it. The key holds the resource id as a view, so
    // the id's characters must outlive this map.
    mutable std::map<std::pair<std::string_view, std::vector<std::string>>, std::string> m_texts;
};

PrintTaskRow makeRow(const models::PrintTask& task, bool remoteList, const models::UserSettings& settings,
                     const resources::IStringTable& strings, const date::time_zone& zone) {
    namespace keys = models::keys;
    const models::CustomerRequest& request = task.customerRequest;
    PrintTaskRow row;
    row.printTaskId = std::to_string(task.id);
    // A blank name counts as no name and leaves the field unset.
    if (auto name = printing_text::getPrintConfigName(task, settings); name && !utility::isBlank(*name))
        row.configName = std::move(name);
    // Numbers below 1 are left out: 0 keeps the field's default, 1 is the first one copied.
    if (task.requestNumber >= 1) row.requestNumber = task.requestNumber;
    row.title = printing_text::getPrintTitle(task, strings);
    row.summary = summaryText(request);
    // Only tasks without a remote print id get a location line. When the request names no
    // location, the "unknown" text takes the place of the name inside the same line.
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
    // Equal texts are shown once. With "2 Pizzen" for staff and "2 pizzas" in English, the result
    // is "2 Pizzen (2 pizzas)".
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
    // The zone and each text are looked up once for the whole list.
    const date::time_zone& zone = printing_text::currentTimeZone();
    const ListTexts texts(strings);
    std::vector<PrintTaskRow> rows;
    rows.reserve(tasks.size());
    for (const models::PrintTask& task : tasks)
        rows.push_back(makeRow(task, remoteList, settings, texts, zone));
    return rows;
}

// Request 12, created at a time that the settings show as 14:05, gives "12, 14:05".
std::string deleteConfirmationText(const models::PrintTask& task, const models::UserSettings& settings) {
    return std::to_string(task.requestNumber) + ", " +
           printing_text::humanReadableTimeOnly(task.createdAt, false, settings.timeFormat);
}

}  // namespace tallyvane::views::print_tasks
