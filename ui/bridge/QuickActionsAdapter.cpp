/*
 * Connects the quick actions view model to QML: state and error toasts flow out through bindings,
 * and the controls' actions flow in, with QML values converted to model types on the way.
 * Navigation has two routes. Going back and opening the pending list are flags in the state,
 * acknowledged through `onNavigationTaken`, while the pickup builder is opened by a stream of
 * events collected only between the entry's start and stop.
 */
#include "ui/bridge/QuickActionsAdapter.h"

#include "core/views/Navigator.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/StateBinding.h"
#include "ui/bridge/ToastBinding.h"
#include "ui/bridge/VariantReading.h"

#include <QPointer>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tallyvane::ui {

namespace {

using views::quick_actions::QuickActionItem;
using views::quick_actions::QuickActionsState;

// The pending-requests list: the existing entry of it stays, everything above it goes.
void openPendingTasks(views::Navigator& navigator, std::uint64_t) {
    navigator.navigateToScreen(views::PendingTasksView{}, [](views::NavOptions& options) {
        options.popUpTo = views::NavOptions::PopUpTo{
            .destination = views::kDestination<views::PendingTasksView>, .inclusive = false};
    });
}

// Each event of the pickup-builder stream opens the builder for the request shown at that moment; events
// are taken only while the entry is started, as the stream keeps none.
void bindPickupBuilder(QuickActionsAdapter& adapter, QuickActionsAdapter::ViewModel& viewModel) {
    // The scope runs on the GUI executor, so the collector reads the state and asks for moves on
    // the GUI thread.
    auto scope = std::make_shared<utility::CoroutineScope>(guiExecutor(), "events goToCreatePickupView");
    // Shared by the two closures below: each start stores its new job here, and the stop cancels
    // whichever job was stored last.
    auto job = std::make_shared<utility::Job>();
    QPointer<QuickActionsAdapter> target(&adapter);
    // A bare pointer, unlike the guarded `target`: it relies on the adapter's m_viewModel to hold
    // the model.
    auto* model = &viewModel;
    adapter.whileStarted(
        [scope, job, target, model] {
            *job = scope->launch([target, model]() -> utility::Awaitable<void> {
                auto collecting = model->goToCreatePickupView().collect([target, model](std::monostate) {
                    if (!target) return;
                    // The id is copied out now, as the state may show another request by the time
                    // the move is carried out. With no pending task it stays empty and the builder
                    // opens without one.
                    const auto& pendingTask = model->state().value().pendingTask;
                    std::optional<std::string> id;
                    if (pendingTask) id = pendingTask->id;
                    target->requestMove(
                        [id](views::Navigator& navigator, std::uint64_t) {
                            navigator.navigateToScreen(views::CreatePickupView{.pendingTaskId = id});
                        },
                        {});
                });
                co_await std::move(collecting);
            });
        },
        [job] { job->cancel(); });
    // Hands the scope to the adapter, which ties the collector's lifetime to it rather than to
    // this function.
    adapter.keep(std::move(scope));
}

}  // namespace

QuickActionsAdapter::QuickActionsAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent)
    : ViewModelAdapter(parent), m_viewModel(std::move(viewModel)) {
    bindState(*this, m_viewModel->state());
    // Held weakly, so the bindings that store `taken` don't prolong the view model's life; once it
    // is gone, the acknowledgement does nothing.
    std::weak_ptr<ViewModel> weak = m_viewModel;
    auto taken = [weak] {
        if (auto viewModel = weak.lock()) viewModel->onNavigationTaken();
    };
    // These conditions are part of the state and would still read true after the move, so the view
    // model needs `taken` to learn that it can drop them. Both flags share the same
    // acknowledgement.
    bindNavigationFlag(
        *this, m_viewModel->state(), [](const QuickActionsState& state) { return state.shouldGoBack; },
        backStep(false), taken);
    bindNavigationFlag(
        *this, m_viewModel->state(),
        [](const QuickActionsState& state) { return state.goToPendingTasksView; }, &openPendingTasks, taken);
    bindPickupBuilder(*this, *m_viewModel);
    bindToasts(*this, m_viewModel->snackbarError(), views::frame::BetterToastType::Error);
}

QuickActionsAdapter::~QuickActionsAdapter() = default;

void QuickActionsAdapter::onQuickActionClicked(const QString& type) {
    // The name becomes a QVariant on the way in, so text from QML takes the same conversion as the
    // structured values below.
    m_viewModel->onQuickActionClicked(fromVariant<models::QuickActionType>(type));
}

void QuickActionsAdapter::dismissAlerts() {
    m_viewModel->dismissAlerts();
}

void QuickActionsAdapter::onLocationSelected(const QVariant& location) {
    m_viewModel->onLocationSelected(fromVariant<models::Location>(location));
}

void QuickActionsAdapter::onRouteSelected(const QVariant& route) {
    m_viewModel->onRouteSelected(fromVariant<models::Route>(route));
}

void QuickActionsAdapter::onCustomerInfoSubmitted(const QVariant& customerInfo) {
    m_viewModel->onCustomerInfoSubmitted(fromVariant<models::CustomerInfo>(customerInfo));
}

void QuickActionsAdapter::onRetry() {
    m_viewModel->onRetry();
}

void QuickActionsAdapter::onTextSubmitted(const QString& text) {
    m_viewModel->onTextSubmitted(text.toStdString());
}

void QuickActionsAdapter::onListUpdated(const QVariantList& list) {
    // Wrapped into a single QVariant because the conversion reads one value; the view model
    // receives the complete list, not a description of what changed.
    m_viewModel->onListUpdated(fromVariant<std::vector<QuickActionItem>>(QVariant(list)));
}

void QuickActionsAdapter::startEdit() {
    m_viewModel->startEdit();
}

void QuickActionsAdapter::cancelEdit() {
    m_viewModel->cancelEdit();
}

void QuickActionsAdapter::saveEdit() {
    m_viewModel->saveEdit();
}

void QuickActionsAdapter::onRouteExtrasSubmitted(const QVariant& routeExtras) {
    m_viewModel->onRouteExtrasSubmitted(fromVariant<models::RouteExtras>(routeExtras));
}

void QuickActionsAdapter::showHiddenItems() {
    m_viewModel->showHiddenItems();
}

void QuickActionsAdapter::onStandbyTimeConfirmed(const QString& timeToWait) {
    m_viewModel->onStandbyTimeConfirmed(fromVariant<models::TimeToWait>(timeToWait));
}

void QuickActionsAdapter::onConfirmSendRequest() {
    m_viewModel->onConfirmSendRequest();
}

void QuickActionsAdapter::onRefresh() {
    QPointer<QuickActionsAdapter> target(this);
    // The callback can run after the screen has closed, so it holds a guarded pointer and emits
    // nothing once the adapter is gone.
    m_viewModel->onRefresh([target] {
        if (target) Q_EMIT target->refreshEnded();
    });
}

void QuickActionsAdapter::onManualInputTextChanged(const QString& text) {
    m_viewModel->onManualInputTextChanged(text.toStdString());
}

void QuickActionsAdapter::onSelectExistingCustomer() {
    m_viewModel->onSelectExistingCustomer();
}

void QuickActionsAdapter::onSuccessDismiss() {
    m_viewModel->onSuccessDismiss();
}

void QuickActionsAdapter::performHapticFeedback(const QString& type) {
    using platform::ReorderHapticFeedbackType;
    // The names are compared exactly, so at most one of the three matches; "start" or any other
    // text gives no feedback and no error.
    if (type == "START") m_viewModel->performHapticFeedback(ReorderHapticFeedbackType::START);
    if (type == "MOVE") m_viewModel->performHapticFeedback(ReorderHapticFeedbackType::MOVE);
    if (type == "END") m_viewModel->performHapticFeedback(ReorderHapticFeedbackType::END);
}

int QuickActionsAdapter::existingCustomerCount() const {
    // Asked of the view model on each call; no count is kept here that could go stale.
    return m_viewModel->existingCustomerCount();
}

}  // namespace tallyvane::ui
