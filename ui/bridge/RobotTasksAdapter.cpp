#include "ui/bridge/RobotTasksAdapter.h"

#include "core/utility/TextForm.h"
#include "ui/bridge/StateBinding.h"
#include "ui/bridge/ToastBinding.h"

#include <QPointer>

#include <string>

namespace tallyvane::ui {

using views::robot_tasks::RobotTaskRow;
using views::robot_tasks::RobotTasksState;

RobotTasksAdapter::RobotTasksAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent)
    : ViewModelAdapter(parent), m_viewModel(std::move(viewModel)) {
    const auto& state = m_viewModel->state();
    bindState(*this, state, {"robotTasks", "taskRows"});
    bindList(
        *this, "taskRows", state,
        [](const RobotTasksState& s) -> const std::vector<RobotTaskRow>& { return s.taskRows; },
        [](const RobotTaskRow& row) { return utility::toText(row.task); });
    bindToasts(*this, m_viewModel->snackbarError(), views::frame::BetterToastType::Error);
}

RobotTasksAdapter::~RobotTasksAdapter() = default;

void RobotTasksAdapter::showDeleteAlert(const QString& taskId) {
    const std::string id = taskId.toStdString();
    for (const RobotTaskRow& row : m_viewModel->state().value().taskRows)
        if (row.task.id == id) return m_viewModel->showDeleteAlert(row.task);
}

void RobotTasksAdapter::confirmDeleteAlert() {
    m_viewModel->confirmDeleteAlert();
}

void RobotTasksAdapter::dismissAlerts() {
    m_viewModel->dismissAlerts();
}

void RobotTasksAdapter::startNextTask() {
    m_viewModel->startNextTask();
}

void RobotTasksAdapter::resetDefaultLocation() {
    m_viewModel->resetDefaultLocation();
}

void RobotTasksAdapter::confirmResetDefaultLocation() {
    m_viewModel->confirmResetDefaultLocation();
}

void RobotTasksAdapter::onRefresh() {
    QPointer<RobotTasksAdapter> self(this);
    m_viewModel->onRefresh([self] {
        if (self) Q_EMIT self->refreshCompleted();
    });
}

}  // namespace tallyvane::ui
