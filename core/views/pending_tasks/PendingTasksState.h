#pragma once
// The state of the pending-requests list: the requests as AppState holds them, the delete dialogs and the
// poll flag, plus one ready-to-draw row per request. A value; safe from any thread.

#include "core/models/PendingTask.h"

#include <boost/describe/class.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::views::pending_tasks {

// What one card of the list shows, worked out here so that the page only draws.
struct PendingTaskRow {
    std::string id;
    // The staff summary, followed by " (" English summary ")" when the two differ.
    std::string description;
    // The local time of day in the user's clock format, then ", " and the date.
    std::string timeText;
    bool acknowledged = false;

    bool operator==(const PendingTaskRow&) const = default;
};
BOOST_DESCRIBE_STRUCT(PendingTaskRow, (), (id, description, timeText, acknowledged))

struct PendingTasksState {
    static constexpr std::string_view kSerialName = "PendingTasksState";

    std::int32_t numTasks = 0;
    std::vector<models::PendingTask> pendingTasks;
    bool showDeleteAlert = false;
    // Stays set after the dialog closes.
    std::optional<models::PendingTask> taskToDelete;
    bool showDeletingAlert = false;
    std::optional<std::string> errorAlert;
    bool refreshingData = false;
    // No reply from the current connection's server yet and nothing listed: the list is still loading, which
    // is not an empty venue.
    bool loadingPendingTasks = false;
    // One per entry of pendingTasks, in the same order.
    std::vector<PendingTaskRow> rows;
    // The description of taskToDelete for the confirmation dialog ("<null>" when blank); absent with it.
    std::optional<std::string> taskToDeleteDescription;

    bool operator==(const PendingTasksState&) const = default;
};
BOOST_DESCRIBE_STRUCT(PendingTasksState, (),
                      (numTasks, pendingTasks, showDeleteAlert, taskToDelete, showDeletingAlert, errorAlert,
                       refreshingData, loadingPendingTasks, rows, taskToDeleteDescription))

// The text a card and the delete dialog show for a request.
std::string requestDescription(const models::PendingTask& task);

}  // namespace tallyvane::views::pending_tasks
