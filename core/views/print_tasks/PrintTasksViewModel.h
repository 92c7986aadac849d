#pragma once
// The prints tab: the print queue, the print history of the current connection split into the robot
// server's prints and the cloud's, and the printer's state. While the screen is resumed it re-reads the
// queue and the history every second; staff delete receipts (marked printed in the history, taken out of the
// queue, and the robot server told), reprint them, switch printing on and off and preview a receipt.
// Lifecycle calls, the user's actions and the ticks run on the main executor; reads and writes of the queue,
// the history and the preference store run on the I/O executor.

#include "core/app/AppState.h"
#include "core/config/BuildConstants.h"
#include "core/models/PrintTask.h"
#include "core/models/RecordingRequest.h"
#include "core/platform/ButtonActions.h"
#include "core/platform/INotificationPermission.h"
#include "core/printing/IPrinterService.h"
#include "core/resources/IStringTable.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/storage/DataStoreRepository.h"
#include "core/storage/IOldPrintTaskRepository.h"
#include "core/utility/Awaitable.h"
#include "core/utility/CancellableTimer.h"
#include "core/utility/CoroutineContextProvider.h"
#include "core/utility/EventStream.h"
#include "core/utility/IClock.h"
#include "core/utility/ObservableValue.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/print_preview/RecordingSection.h"
#include "core/views/print_tasks/PrintTasksState.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyvane::views::print_tasks {

struct PrintTasksViewModelOptions {
    // The period of the re-read of the queue and the history.
    std::chrono::milliseconds pollPeriod{config::POLLING_INTERVAL};
    // The pause before a refresh asks the print service.
    std::chrono::milliseconds refreshDelay{10};
    // How long a reprint button stays disabled after a tap.
    std::chrono::milliseconds reprintHold{1000};
    // Scheme and host of the call-recording service's REST API.
    std::string recordingApiBase{models::kDefaultRecordingApiBase};
    // Makes the preview's recording section (probe, player copy, download); none: previews offer no
    // recording.
    std::function<std::unique_ptr<print_preview::RecordingSection>()> recordingSection;
};

class PrintTasksViewModel final : public ViewModelWithLifecycle {
public:
    using Options = PrintTasksViewModelOptions;
    using StateType = PrintTasksState;

    // The services, the state store and the string table outlive the view model, as the container's
    // singletons do. `notifications` is null where the app can never ask for the permission itself.
    PrintTasksViewModel(storage::IOldPrintTaskRepository& oldPrintTaskRepository,
                        robotlink::IMultiRobotComsClient& multiRobotComsService,
                        printing::IPrinterService& printerService,
                        storage::DataStoreRepository& dataStoreRepository, tallyvane::app::AppState& appState,
                        platform::ButtonActions& buttonActions, const resources::IStringTable& strings,
                        platform::INotificationPermission* notifications,
                        utility::CoroutineContextProvider contexts, utility::IClock& clock,
                        Options options = {});
    ~PrintTasksViewModel() override;

    const utility::ObservableValue<PrintTasksState>& state() const;
    // Toast texts; a text emitted while nobody collects is lost.
    const utility::EventStream<std::string>& successToastMessages() const;
    const utility::EventStream<std::string>& errorToastMessages() const;
    // True when the screen is to ask for the notification permission.
    const utility::EventStream<bool>& requestedNotificationPermission() const;
    // The previewed task's recording with its Authorization value, for the recording fetch only; absent when
    // the task has none.
    std::optional<models::RecordingRequest> recordingRequest() const;
    // A new recording section for the preview, which owns it while its dialog stays on the screen; null when
    // previews offer no recording. A download of it that fails while its dialog is hidden is shown as an
    // error toast of this screen.
    std::unique_ptr<print_preview::RecordingSection> makeRecordingSection() const;

    void onDestroy() override;
    void onPause() override;
    void onResume() override;

    // Closes both delete confirmations and the preview; the chosen task and the preview stay chosen.
    void dismissAlerts();
    void showDeleteAlert(const models::PrintTask& item);
    void confirmDeleteAlert();
    void showDeleteAllAlert();
    void confirmDeleteAllAlert();
    void onPrintTaskSelected(const models::PrintTask& printTask);
    void onPrintTasksModeChanged(PrintTasksMode mode);
    void onReprint(const models::PrintTask& printTask);
    void onRefresh();
    void togglePrintingEnabled();
    // Opens the remote configuration's link to buy a printer, when it holds one.
    void openBuyPrinterLink();

    // The same actions for the task of that id in the lists shown (the page knows tasks by id); nothing when
    // no list holds it.
    void showDeleteAlert(std::int64_t printTaskId);
    void onPrintTaskSelected(std::int64_t printTaskId);
    void onReprint(std::int64_t printTaskId);

    // Re-reads the queue (in the background) and works out the offered modes at once.
    void updateUI();
    // Marks the tasks printed, takes them out of the queue and tells the robot server; nothing for none.
    utility::Awaitable<void> deleteTasks(std::vector<models::PrintTask> tasks);
    // Works out the previewed task's recording from the held credentials.
    void setRecordingUrl(const models::PrintTask& printTask);

private:
    // Everything the background tasks touch; they share its ownership, so none of them outlives it.
    struct Core;
    void startPollTasksTimer();
    // Re-reads the queue and the history of the current connection.
    void pollTick();
    std::optional<models::PrintTask> findPrintTask(std::int64_t id) const;

    std::shared_ptr<Core> m_core;
    utility::CancellableTimer m_pollTimer;
    printing::IPrinterService::ErrorListener m_errorListener;
    utility::ObservableValue<models::UserSettings>::Subscription m_settingsSubscription;
    utility::ObservableValue<models::PrinterConnectionStatus>::Subscription m_printerSubscription;
    bool m_listenerRemoved = false;
};

}  // namespace tallyvane::views::print_tasks
