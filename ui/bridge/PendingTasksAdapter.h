#pragma once
// The pending-requests list's adapter: its state with the ready-to-draw cards as the keyed list `rows`, the
// poller's failures as error toasts, the opening of a request's detail and the pull-to-refresh, which
// reports its end with refreshCompleted(). Lives on the GUI thread, the view model's main executor.

#include "core/views/pending_tasks/PendingTasksViewModel.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

#include <memory>

namespace tallyvane::ui {

class PendingTasksAdapter : public tallyvane::ui::ViewModelAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator hands adapters to the screens")

public:
    using ViewModel = views::pending_tasks::PendingTasksViewModel;

    explicit PendingTasksAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent = nullptr);
    ~PendingTasksAdapter() override;

    Q_INVOKABLE void dismissAlerts();
    // The request of that id, as the list holds it now; an id no longer listed does nothing.
    Q_INVOKABLE void showDeleteAlert(const QString& pendingTaskId);
    Q_INVOKABLE void confirmDeleteAlert();
    Q_INVOKABLE void onRefresh();
    // The detail screen of the request.
    Q_INVOKABLE void openPendingTask(const QString& pendingTaskId);

signals:
    // The fetch of the last onRefresh() is over.
    void refreshCompleted();

private:
    std::shared_ptr<ViewModel> m_viewModel;
};

}  // namespace tallyvane::ui
