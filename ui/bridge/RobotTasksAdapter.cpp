#include "ui/bridge/RobotTasksAdapter.h"

#include "core/utility/TextForm.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/KeyedListModel.h"
#include "ui/bridge/ShownMembers.h"
#include "ui/bridge/ToastBinding.h"
#include "ui/bridge/VariantConversion.h"

#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tallyvane::ui {

using views::robot_tasks::RobotTaskRow;
using views::robot_tasks::RobotTasksState;

namespace {

const std::vector<std::string_view> kListedMembers{"robotTasks", "taskRows"};

// A row's key is its whole task (a task that changes in any field becomes a new row). The text of a task
// is remembered while the task stays as it is, so a countdown tick, which changes no task, works out none.
class TaskKeys {
public:
    std::string operator()(const RobotTaskRow& row) {
        Known& known = m_known[row.task.id];
        if (!known.task || !(*known.task == row.task)) {
            known.task = row.task;
            known.key = utility::toText(row.task);
        }
        return known.key;
    }

    // Forgets the tasks that left the list, once they outnumber those in it.
    void keepOnly(const std::vector<RobotTaskRow>& rows) {
        if (m_known.size() <= 2 * rows.size()) return;
        std::unordered_set<std::string> ids;
        for (const RobotTaskRow& row : rows) ids.insert(row.task.id);
        std::erase_if(m_known, [&](const auto& entry) { return !ids.contains(entry.first); });
    }

private:
    struct Known {
        std::optional<models::RobotTask> task;
        std::string key;
    };
    std::unordered_map<std::string, Known> m_known;
};

}  // namespace

RobotTasksAdapter::RobotTasksAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent)
    : ViewModelAdapter(parent), m_viewModel(std::move(viewModel)) {
    const auto& state = m_viewModel->state();
    const RobotTasksState current = state.value();
    // What `state` shows now; a change of the rows alone (a countdown tick) leaves it unconverted.
    auto shown = std::make_shared<ShownMembers<RobotTasksState>>(current, kListedMembers);
    setState(toVariantMap(current, kListedMembers));
    auto keys = std::make_shared<TaskKeys>();
    auto* rows = new KeyedListModel(this);
    rows->setRecords(current.taskRows, std::ref(*keys));
    addList("taskRows", rows);
    QPointer<RobotTasksAdapter> self(this);
    QPointer<KeyedListModel> rowList(rows);
    auto subscription = std::make_shared<utility::ObservableValue<RobotTasksState>::Subscription>(
        state.subscribe(guiExecutor(), [self, rowList, shown, keys](const RobotTasksState& s) {
            if (rowList) {
                rowList->setRecords(s.taskRows, std::ref(*keys));
                keys->keepOnly(s.taskRows);
            }
            if (!self || !shown->changedBy(s)) return;
            self->setState(toVariantMap(s, kListedMembers));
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
