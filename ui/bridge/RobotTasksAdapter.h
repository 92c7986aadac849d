#pragma once
// One robot's task queue, for its page: the state (without the task lists) as `state`, the rows as
// `lists.taskRows`, keyed by the whole task so a task that changes in any field becomes a new row, the
// fetch and start errors as toasts, and one invokable per action. Lives on the GUI thread.

#include "core/views/robot_tasks/RobotTasksViewModel.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

#include <memory>

namespace tallyvane::ui {

class RobotTasksAdapter : public tallyvane::ui::ViewModelAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator hands adapters to the screens")

public:
    using ViewModel = views::robot_tasks::RobotTasksViewModel;

    explicit RobotTasksAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent = nullptr);
    ~RobotTasksAdapter() override;

    // The queued task with this id, chosen for deletion; an id no longer queued does nothing.
    Q_INVOKABLE void showDeleteAlert(const QString& taskId);
    Q_INVOKABLE void confirmDeleteAlert();
    Q_INVOKABLE void dismissAlerts();
    Q_INVOKABLE void startNextTask();
    Q_INVOKABLE void resetDefaultLocation();
    Q_INVOKABLE void confirmResetDefaultLocation();
    // A pull: fetches once; refreshCompleted() follows when the view model is done.
    Q_INVOKABLE void onRefresh();

signals:
    void refreshCompleted();

private:
    std::shared_ptr<ViewModel> m_viewModel;
};

}  // namespace tallyvane::ui
