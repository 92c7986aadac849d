#include "ui/bridge/PendingTasksAdapter.h"

#include "core/views/Navigator.h"
#include "ui/bridge/StateBinding.h"
#include "ui/bridge/ToastBinding.h"

#include <QPointer>

#include <algorithm>

namespace tallyvane::ui {

using views::pending_tasks::PendingTaskRow;
using views::pending_tasks::PendingTasksState;

PendingTasksAdapter::PendingTasksAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent)
    : ViewModelAdapter(parent), m_viewModel(std::move(viewModel)) {
    // The cards come as a keyed list, so a poll that changes one request redraws only its card; the full
    // records are the view model's business.
    bindState(*this, m_viewModel->state(), {"pendingTasks", "rows", "taskToDelete"});
    bindList(
        *this, "rows", m_viewModel->state(), [](const PendingTasksState& state) { return state.rows; },
        [](const PendingTaskRow& row) { return row.id; });
    bindToasts(*this, m_viewModel->snackbarError(), views::frame::BetterToastType::Error);
    bindEvents(*this, "requestedNotificationPermission", m_viewModel->requestedNotificationPermission());
}

PendingTasksAdapter::~PendingTasksAdapter() = default;

void PendingTasksAdapter::dismissAlerts() {
    m_viewModel->dismissAlerts();
}

void PendingTasksAdapter::showDeleteAlert(const QString& pendingTaskId) {
    const auto& tasks = m_viewModel->state().value().pendingTasks;
    const std::string id = pendingTaskId.toStdString();
    const auto found = std::find_if(tasks.begin(), tasks.end(),
                                    [&id](const models::PendingTask& task) { return task.id == id; });
    if (found != tasks.end()) m_viewModel->showDeleteAlert(*found);
}

void PendingTasksAdapter::confirmDeleteAlert() {
    m_viewModel->confirmDeleteAlert();
}

void PendingTasksAdapter::onRefresh() {
    QPointer<PendingTasksAdapter> self(this);
    m_viewModel->onRefresh([self] {
        if (self) Q_EMIT self->refreshCompleted();
    });
}

void PendingTasksAdapter::openPendingTask(const QString& pendingTaskId) {
    views::PendingTaskView route{pendingTaskId.toStdString()};
    requestMove([route](views::Navigator& navigator, std::uint64_t) { navigator.navigateToScreen(route); },
                {});
}

}  // namespace tallyvane::ui
