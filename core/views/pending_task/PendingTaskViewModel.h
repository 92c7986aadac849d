#pragma once
// The view model of one pending request's detail screen. It finds the request in AppState by the route's id,
// decides which follow-up it offers, runs the translation pass once, and while resumed checks every second
// that the request is still pending. It carries out the staff's actions through the robot server:
// acknowledge, delete, repeat the robot's current task and send the follow-up task (one robot-dispatching
// send at a time). Every state change and every handler runs on the main executor.

#include "core/app/AppState.h"
#include "core/models/ActionIntent.h"
#include "core/resources/IStringTable.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/robotlink/IPollPendingTasksService.h"
#include "core/services/IMLService.h"
#include "core/services/ITranslator.h"
#include "core/services/IUtilityService.h"
#include "core/utility/CancellableTimer.h"
#include "core/utility/EventStream.h"
#include "core/utility/IClock.h"
#include "core/utility/MainExecutor.h"
#include "core/views/Routes.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/pending_task/PendingTaskState.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tallyvane::views::pending_task {

struct PendingTaskViewModelOptions {
    // The period of the check that the request is still pending.
    std::chrono::milliseconds pollingInterval{1000};
};

class PendingTaskViewModel final : public ViewModelWithState<PendingTaskState> {
public:
    using Options = PendingTaskViewModelOptions;

    // `deviceLanguage` gives the device's preferred language (en-US), the language the request is translated
    // into; `translator` is asked once whether it can translate into it. The services, the state store and
    // the table outlive the view model.
    PendingTaskViewModel(PendingTaskView pageArgs, services::IUtilityService& utilityService,
                         robotlink::IMultiRobotComsClient& multiRobotComsService,
                         services::IMLService& mlService, const services::ITranslator& translator,
                         robotlink::IPollPendingTasksService& pollPendingTasksService,
                         tallyvane::app::AppState& appState, const resources::IStringTable& strings,
                         std::function<std::string()> deviceLanguage, utility::MainExecutor main,
                         utility::IClock& clock, Options options = {});
    ~PendingTaskViewModel() override;

    // Readable texts of background failures, for toasts; an emission waits for the current collectors.
    utility::EventStream<std::string>& snackbarError() const { return m_snackbarError; }
    // Texts that confirm a step done on this device (the guest's name copied), for toasts.
    utility::EventStream<std::string>& snackbarSuccess() const { return m_snackbarSuccess; }

    void onResume() override;
    void onPause() override;

    // Plain handlers.
    void dismissAlerts();
    void showDeleteAlert();
    void onSpecialAction();
    void onLocationSelected(const models::Location& location);
    void onTranslationMode(TranslationMode translationMode);
    // The screen has left for shouldGoBack: the flag is cleared and not raised again.
    void onNavigationTaken();
    // The screen has put the guest's name on the clipboard: a success toast says so.
    void onNameCopied();

    // Asynchronous handlers, to be run on the main executor. Each records a failure in the state (the
    // acknowledgement records none; a cancellation is no failure to record) and then ends with it; the
    // caller drops it.
    utility::Awaitable<void> confirmDeleteAlert();
    utility::Awaitable<void> acknowledgePendingTask();
    // Both do nothing while a repeat or a follow-up is being sent.
    utility::Awaitable<void> onRepeatAction();
    utility::Awaitable<void> onConfirmSpecialAction();

private:
    using Alive = std::weak_ptr<const bool>;

    // The handlers' bodies; `alive` is taken when the handler is called, before its body first runs.
    utility::Awaitable<void> deletePendingTask(Alive alive);
    utility::Awaitable<void> acknowledge(Alive alive);
    utility::Awaitable<void> repeatAction(Alive alive);
    utility::Awaitable<void> confirmSpecialAction(Alive alive);
    void startPollingTimer();
    void stopPollingTimer();
    void tick();
    void resolveSpecialAction(const models::PendingTask& task);
    utility::Awaitable<void> loadTables(Alive alive);
    utility::Awaitable<void> showSnackbarError(std::string text, Alive alive);
    utility::Awaitable<void> showSnackbarSuccess(std::string text, Alive alive);
    utility::Awaitable<void> runTranslationPass(Alive alive);
    // Logs the failure, shows it in errorAlert and hands it back for rethrowing; a cancellation is handed
    // back alone.
    std::exception_ptr recordFailure(std::exception_ptr failure);
    // Every change goes through here, so the derived record follows the fields it is made from.
    template <typename Edit>
    void change(Edit&& edit);
    PendingTaskDetail detailOf(const PendingTaskState& state) const;

    const PendingTaskView m_pageArgs;
    services::IUtilityService& m_utilityService;
    robotlink::IMultiRobotComsClient& m_multiRobotComsService;
    services::IMLService& m_mlService;
    robotlink::IPollPendingTasksService& m_pollPendingTasksService;
    tallyvane::app::AppState& m_appState;
    const resources::IStringTable& m_strings;
    std::function<std::string()> m_deviceLanguage;
    utility::IClock& m_clock;
    const Options m_options;

    mutable utility::EventStream<std::string> m_snackbarError;
    mutable utility::EventStream<std::string> m_snackbarSuccess;
    std::unique_ptr<utility::CancellableTimer> m_pollingTimer;
    std::optional<models::ActionIntent> m_taskActionIntent;
    std::optional<models::Location> m_seatLocation;
    std::optional<std::string> m_translationDisabledBy;
    // A repeat or a follow-up is being sent: a second confirmation must not send a second robot.
    bool m_dispatching = false;
    bool m_navigationTaken = false;
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

}  // namespace tallyvane::views::pending_task
