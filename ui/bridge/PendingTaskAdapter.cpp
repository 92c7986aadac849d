/*
 * Connects one pending request's view model to its page. State, toasts and the state's own wish to
 * go back are bound in the constructor; simple actions go straight to the view model, while those
 * that must be awaited go through run(), which picks the scope that bounds their life and decides
 * whether success leaves the page. Moves are passed to requestMove() as steps on the navigator.
 */
#include "ui/bridge/PendingTaskAdapter.h"

#include "core/utility/JsonEnum.h"
#include "core/views/Navigator.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/StateBinding.h"
#include "ui/bridge/ToastBinding.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace tallyvane::ui {

using views::pending_task::PendingTaskState;
using views::pending_task::TranslationMode;

namespace {
const char* const kScreenScope = "PendingTaskView screen";
}

PendingTaskAdapter::PendingTaskAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent)
    : ViewModelAdapter(parent),
      m_viewModel(std::move(viewModel)),
      m_entryScope(guiExecutor(), "PendingTaskView entry"),
      m_screenScope(guiExecutor(), kScreenScope) {
    bindState(*this, m_viewModel->state());
    bindToasts(*this, m_viewModel->snackbarError(), views::frame::BetterToastType::Error);
    bindToasts(*this, m_viewModel->snackbarSuccess(), views::frame::BetterToastType::Success);
    // The callback holds the view model weakly, so a binding to its state does not keep it alive;
    // once it is gone there is nothing to tell.
    std::weak_ptr<ViewModel> weak = m_viewModel;
    bindNavigationFlag(
        *this, m_viewModel->state(), [](const PendingTaskState& state) { return state.shouldGoBack; },
        backStep(false),
        [weak] {
            if (auto viewModel = weak.lock()) viewModel->onNavigationTaken();
        });
    // A hidden window leaves the page shown: a send under way goes on and shows its outcome.
    whileShown(
        [this] {
            // A cancelled scope is replaced by a fresh one when the page is shown again, otherwise
            // later sends would have no live scope to run in. A scope that is still active is
            // kept, along with the work in it.
            if (!m_screenScope.isActive())
                m_screenScope = utility::CoroutineScope(guiExecutor(), kScreenScope);
        },
        [this] { m_screenScope.cancel(); });
}

// The scopes go first, so no task of theirs resumes into a half-destroyed adapter.
PendingTaskAdapter::~PendingTaskAdapter() {
    m_screenScope.cancel();
    m_entryScope.cancel();
}

void PendingTaskAdapter::dismissAlerts() {
    m_viewModel->dismissAlerts();
}

void PendingTaskAdapter::showDeleteAlert() {
    m_viewModel->showDeleteAlert();
}

void PendingTaskAdapter::onSpecialAction() {
    m_viewModel->onSpecialAction();
}

void PendingTaskAdapter::onTranslationMode(const QString& mode) {
    for (TranslationMode value : utility::enumValues<TranslationMode>())
        if (mode.toStdString() == utility::enumName(value)) m_viewModel->onTranslationMode(value);
}

void PendingTaskAdapter::onLocationSelected(const QString& name) {
    const auto& locations = m_viewModel->state().value().locations;
    const std::string wanted = name.toStdString();
    // If two locations share the name, the first is taken; an unknown name leaves the selection
    // alone.
    const auto found =
        std::find_if(locations.begin(), locations.end(),
                     [&wanted](const models::Location& location) { return location.name == wanted; });
    if (found != locations.end()) m_viewModel->onLocationSelected(*found);
}

void PendingTaskAdapter::confirmDeleteAlert() {
    run(
        m_entryScope, [](ViewModel& viewModel) { return viewModel.confirmDeleteAlert(); }, true);
}

void PendingTaskAdapter::onRepeatAction() {
    run(
        m_screenScope, [](ViewModel& viewModel) { return viewModel.onRepeatAction(); }, true);
}

void PendingTaskAdapter::acknowledgePendingTask() {
    run(
        m_screenScope, [](ViewModel& viewModel) { return viewModel.acknowledgePendingTask(); }, true);
}

void PendingTaskAdapter::onConfirmSpecialAction() {
    // Passing false keeps the page open after success, unlike the repeat and the acknowledgement;
    // finishSuccess() is then a way out.
    run(
        m_screenScope, [](ViewModel& viewModel) { return viewModel.onConfirmSpecialAction(); }, false);
}

void PendingTaskAdapter::finishSuccess() {
    m_viewModel->dismissAlerts();
    requestMove(backStep(true), {});
}

void PendingTaskAdapter::takeAction() {
    // The id is copied into the route now, so the step does not depend on what the state holds
    // when it runs.
    views::QuickActionsView route{m_viewModel->state().value().pendingTask.id};
    requestMove([route](views::Navigator& navigator, std::uint64_t) { navigator.navigateToScreen(route); },
                {});
}

void PendingTaskAdapter::copyName() {
    const auto& info = m_viewModel->state().value().pendingTask.customerRequest.customerInfo;
    // Both the customer info and the name in it are optional; without either the clipboard keeps
    // its content and no copy is reported.
    if (!info || !info->name) return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(*info->name));
    m_viewModel->onNameCopied();
}

// The coroutine shares ownership of the view model, so the handler's reference stays valid even if
// the adapter goes while it waits. The adapter itself is only watched through `self`.
void PendingTaskAdapter::run(utility::CoroutineScope& scope, Handler handler, bool leave) {
    QPointer<PendingTaskAdapter> self(this);
    std::shared_ptr<ViewModel> viewModel = m_viewModel;
    scope.launch([self, viewModel, handler = std::move(handler), leave]() -> utility::Awaitable<void> {
        bool succeeded = true;
        try {
            auto running = handler(*viewModel);
            co_await std::move(running);
        } catch (...) {
            // The view model has shown what went wrong (or, for an acknowledgement, shows nothing).
            succeeded = false;
        }
        // The adapter may have been destroyed during the wait, hence the check on `self`. For a
        // delete, a normal return gives true and true and steps back; an exception makes
        // `succeeded` false and the page stays.
        if (succeeded && leave && self) self->requestMove(backStep(true), {});
    });
}

}  // namespace tallyvane::ui
