#pragma once
// The state of the prints tab: the three lists with their rows, the mode shown and the modes offered, the
// delete confirmations, the print preview and the printing switch. The recording's credential is not part
// of it: the view model keeps it, and the state only says whether the previewed task has a recording.
// The lists are shared between copies, so an edit of one flag copies no print. A value; safe from any thread.

#include "core/models/CustomerRequest.h"
#include "core/models/PrintTask.h"
#include "core/utility/SharedList.h"
#include "core/views/print_tasks/PrintTaskRow.h"
#include "core/views/print_tasks/PrintTasksMode.h"

#include <boost/describe/class.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::views::print_tasks {

struct PrintTasksState {
    static constexpr std::string_view kSerialName = "PrintTasksState";

    std::int32_t numTasks = 0;
    utility::SharedList<models::PrintTask> currentPrintTasks;
    bool showDeleteAlert = false;
    std::optional<models::PrintTask> printTaskToDelete;
    bool showDeleteAllAlert = false;
    std::int32_t printPreviewRequestNumber = 0;
    std::string printPreviewTitle;
    std::optional<std::string> printPreviewConfigName;
    std::optional<models::CustomerRequest> printPreviewCustomerRequest;
    bool isPrintPreviewLoading = false;
    bool showPrintPreview = false;
    std::vector<PrintTasksMode> segmentedButtonOptions;
    PrintTasksMode printTasksMode = PrintTasksMode::CurrentPrintTasks;
    utility::SharedList<models::PrintTask> oldPrintTasks;
    utility::SharedList<models::PrintTask> remotePrints;
    std::optional<std::string> recordingUrl;
    bool hasRecording = false;
    bool refreshingData = false;
    bool printingEnabled = true;

    // Drawing data, one row per entry of the list of the same kind, in the same order.
    utility::SharedList<PrintTaskRow> currentRows;
    utility::SharedList<PrintTaskRow> oldRows;
    utility::SharedList<PrintTaskRow> remoteRows;
    // The printer status is CONNECTED: the printing switch, the reprint buttons and every printed line show.
    bool printerConnected = false;
    // The status is DISCONNECTED: the machine has no printer to print to at all.
    bool noPrinterSetUp = false;
    // The remote configuration holds a link to buy a printer.
    bool showBuyPrinter = false;
    // The single delete confirmation's text: request number, ", " and the creation time.
    std::optional<std::string> printTaskToDeleteText;
    // The receipt of the previewed task as the staff read it.
    std::string printPreviewText;

    // The nineteen fields before the drawing data, "PrintTasksState(numTasks=0, ...)".
    std::string textForm() const;
    bool operator==(const PrintTasksState&) const = default;
};
BOOST_DESCRIBE_STRUCT(PrintTasksState, (),
                      (numTasks, currentPrintTasks, showDeleteAlert, printTaskToDelete, showDeleteAllAlert,
                       printPreviewRequestNumber, printPreviewTitle, printPreviewConfigName,
                       printPreviewCustomerRequest, isPrintPreviewLoading, showPrintPreview,
                       segmentedButtonOptions, printTasksMode, oldPrintTasks, remotePrints, recordingUrl,
                       hasRecording, refreshingData, printingEnabled, currentRows, oldRows, remoteRows,
                       printerConnected, noPrinterSetUp, showBuyPrinter, printTaskToDeleteText,
                       printPreviewText))

}  // namespace tallyvane::views::print_tasks
