/*
 * Presents the pending requests in two forms fed from one state: a variant map for the page and a
 * keyed list model for the cards. The constructor fills both from a snapshot, then a single
 * subscription on the GUI executor refreshes both with each new state. Actions take a request's id
 * as text: the delete alert looks it up in the current state, and opening a detail builds a route
 * from it.
 */
#include "ui/bridge/PendingTasksAdapter.h"

#include "core/utility/ObservableValue.h"
#include "core/views/Navigator.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/KeyedListModel.h"
#include "ui/bridge/StateBinding.h"
#include "ui/bridge/ToastBinding.h"
#include "ui/bridge/VariantConversion.h"

#include <QPointer>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace tallyvane::ui {

using views::pending_tasks::PendingTaskRow;
using views::pending_tasks::PendingTasksState;

PendingTasksAdapter::PendingTasksAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent)
    : ViewModelAdapter(parent), m_viewModel(std::move(viewModel)) {
    // The cards come as a keyed list, so a poll that changes one request redraws only its card; the full
    // records are the view model's business. The map and the cards share one subscription: each one keeps a
    // copy of the whole state, every request included.
    const std::vector<std::string_view> listed{"pendingTasks", "rows", "taskToDelete"};
    // The row's id is its identity between updates, so the first fill and the subscription must
    // use the same key function.
    const auto keyOf = [](const PendingTaskRow& row) { return row.id; };
    auto* rows = new KeyedListModel(this);
    {
        // One snapshot feeds both the map and the cards, so they start from the same state; the
        // block lets go of it before the subscription is made.
        const auto current = m_viewModel->state().snapshot();
        setState(toVariantMap(*current, listed));
        rows->setRecords(current->rows, keyOf);
    }
    addList("rows", rows);
    // The callback can outlive neither check: it tests the adapter and the list separately before
    // touching them, as it owns neither.
    QPointer<PendingTasksAdapter> self(this);
    QPointer<KeyedListModel> list(rows);
    keep(std::make_shared<utility::ObservableValue<PendingTasksState>::Subscription>(
        m_viewModel->state().subscribe(guiExecutor(),
                                       [self, list, listed, keyOf](const PendingTasksState& state) {
                                           if (self) self->setState(toVariantMap(state, listed));
                                           if (list) list->setRecords(state.rows, keyOf);
                                       })));
    bindToasts(*this, m_viewModel->snackbarError(), views::frame::BetterToastType::Error);
    bindEvents(*this, "requestedNotificationPermission", m_viewModel->requestedNotificationPermission());
}

PendingTasksAdapter::~PendingTasksAdapter() = default;

void PendingTasksAdapter::dismissAlerts() {
    m_viewModel->dismissAlerts();
}

void PendingTasksAdapter::showDeleteAlert(const QString& pendingTaskId) {
    // The snapshot is held until the end of the method, so `tasks` and `found` stay valid even if
    // a newer state is published meanwhile.
    const auto state = m_viewModel->state().snapshot();
    const auto& tasks = state->pendingTasks;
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
        // A fetch may end after the page has been left; then the adapter is gone and no signal is
        // sent.
        if (self) Q_EMIT self->refreshCompleted();
    });
}

void PendingTasksAdapter::openPendingTask(const QString& pendingTaskId) {
    // The id goes into the route as it is, without a look at the current list.
    views::PendingTaskView route{pendingTaskId.toStdString()};
    requestMove([route](views::Navigator& navigator, std::uint64_t) { navigator.navigateToScreen(route); },
                {});
}

}  // namespace tallyvane::ui
