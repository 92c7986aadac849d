/*
 * Passes the editor's calls on to the view model, converting Qt strings, ids and list positions on
 * the way, while state and error toasts flow back through the bindings made in the constructor.
 * Saving is the one asynchronous path: it runs as a task in m_saveScope on the GUI executor and
 * asks for a back step only after the view model has finished without throwing.
 */
#include "ui/bridge/EditPickupDeliverQuickItemsAdapter.h"

#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/StateBinding.h"
#include "ui/bridge/ToastBinding.h"

#include <QPointer>

#include <string>

namespace tallyvane::ui {

EditPickupDeliverQuickItemsAdapter::EditPickupDeliverQuickItemsAdapter(std::shared_ptr<ViewModel> viewModel,
                                                                       QObject* parent)
    : ViewModelAdapter(parent),
      m_viewModel(std::move(viewModel)),
      m_saveScope(guiExecutor(), "EditPickupDeliverQuickItemsView save") {
    bindState(*this, m_viewModel->state());
    bindToasts(*this, m_viewModel->snackbarError(), views::frame::BetterToastType::Error);
}

EditPickupDeliverQuickItemsAdapter::~EditPickupDeliverQuickItemsAdapter() {
    m_saveScope.cancel();
}

bool EditPickupDeliverQuickItemsAdapter::shouldShowLeaveConfirmation() const {
    return m_viewModel->shouldShowLeaveConfirmation();
}

void EditPickupDeliverQuickItemsAdapter::save() {
    // The task can outlast this call, so it holds the view model by shared pointer and the adapter
    // only weakly: self turns null if the adapter is destroyed while the save is suspended.
    QPointer<EditPickupDeliverQuickItemsAdapter> self(this);
    std::shared_ptr<ViewModel> viewModel = m_viewModel;
    m_saveScope.launch([self, viewModel]() -> utility::Awaitable<void> {
        bool saved = true;
        try {
            auto saving = viewModel->onSave();
            co_await std::move(saving);
        } catch (...) {
            // The view model has put the failure into its error dialog: here it only means staying.
            saved = false;
        }
        // Outside the try block, so that only an exception from the save itself counts as a failed
        // save.
        if (saved && self) self->requestMove(backStep(true), {});
    });
}

void EditPickupDeliverQuickItemsAdapter::onDismissAlerts() {
    m_viewModel->onDismissAlerts();
}

void EditPickupDeliverQuickItemsAdapter::deleteItem(int index) {
    m_viewModel->deleteItem(index);
}

void EditPickupDeliverQuickItemsAdapter::confirmDeleteAlert() {
    m_viewModel->confirmDeleteAlert();
}

bool EditPickupDeliverQuickItemsAdapter::onAddItem(const QString& text) {
    return m_viewModel->onAddItem(text.toStdString());
}

void EditPickupDeliverQuickItemsAdapter::onItemValueChanged(const QVariant& id, const QString& value) {
    m_viewModel->onItemValueChanged(id.toLongLong(), value.toStdString());
}

void EditPickupDeliverQuickItemsAdapter::onMove(int from, int to) {
    // The header takes position 0, so both ends shift by one: a drag from 3 to 1 moves item 2 to
    // item 0.
    m_viewModel->onItemMoved(from - 1, to - 1);
}

void EditPickupDeliverQuickItemsAdapter::performHapticFeedback(const QString& type) {
    using platform::ReorderHapticFeedbackType;
    // The names must match exactly; any other text gives no feedback.
    if (type == "START") m_viewModel->performHapticFeedback(ReorderHapticFeedbackType::START);
    if (type == "MOVE") m_viewModel->performHapticFeedback(ReorderHapticFeedbackType::MOVE);
    if (type == "END") m_viewModel->performHapticFeedback(ReorderHapticFeedbackType::END);
}

}  // namespace tallyvane::ui
