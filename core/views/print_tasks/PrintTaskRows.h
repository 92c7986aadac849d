#pragma once
// Builds the cards of the prints list from print tasks: titles, connection names and times looked up once
// per task, so a card never waits for a text. Pure functions of their arguments; safe from any thread the
// string table allows.

#include "core/models/PrintTask.h"
#include "core/models/UserSettings.h"
#include "core/resources/IStringTable.h"
#include "core/views/print_tasks/PrintTaskRow.h"

#include <string>
#include <vector>

namespace tallyvane::views::print_tasks {

// `remoteList`: the cards of the cloud prints, which never show the staff badge.
PrintTaskRow printTaskRow(const models::PrintTask& task, bool remoteList,
                          const models::UserSettings& settings, const resources::IStringTable& strings);
std::vector<PrintTaskRow> printTaskRows(const std::vector<models::PrintTask>& tasks, bool remoteList,
                                        const models::UserSettings& settings,
                                        const resources::IStringTable& strings);

// The staff summary, and the English one in brackets when it differs.
std::string summaryText(const models::CustomerRequest& request);

// What the single delete confirmation names: the request number, ", " and the local creation time.
std::string deleteConfirmationText(const models::PrintTask& task, const models::UserSettings& settings);

}  // namespace tallyvane::views::print_tasks
