#include "ui/bridge/RobotTasksAdapter.h"

#include "core/utility/TextForm.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/KeyedListModel.h"
#include "ui/bridge/ToastBinding.h"
#include "ui/bridge/VariantConversion.h"

#include <QPointer>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::ui {

using views::robot_tasks::RobotTaskRow;
using views::robot_tasks::RobotTasksState;

namespace {

const std::vector<std::string_view> kListedMembers{"robotTasks", "taskRows"};

// The whole task: a task that changes in any field becomes a new row.
std::string rowKey(const RobotTaskRow& row) {
    return utility::toText(row.task);
}

}  // namespace

RobotTasksAdapter::RobotTasksAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent)
    : ViewModelAdapter(parent), m_viewModel(std::move(viewModel)) {
    const auto& state = m_viewModel->state();
    const RobotTasksState current = state.value();
    setState(toVariantMap(current, kListedMembers));
    auto* rows = new KeyedListModel(this);
    rows->setRecords(current.taskRows, rowKey);
    addList("taskRows", rows);
    // One subscription feeds both the state map and the rows: every subscriber of the state is handed a copy
    // of all the tasks and rows on each change, a countdown's included.
    QPointer<RobotTasksAdapter> self(this);
    QPointer<KeyedListModel> rowList(rows);
    auto subscription = std::make_shared<utility::ObservableValue<RobotTasksState>::Subscription>(
        state.subscribe(guiExecutor(), [self, rowList](const RobotTasksState& s) {
            if (rowList) rowList->setRecords(s.taskRows, rowKey);
            if (self) self->setState(toVariantMap(s, kListedMembers));
        }));
    keep(std::move(subscription));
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
