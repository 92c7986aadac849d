#pragma once
// The quick-items editor's adapter: its state, one action per handler of the view model, the back step the
// screen asks for when nothing changed, the save task that steps back once the items are stored, its error
// toasts and the drag ticks of the list. Lives on the GUI thread, the view model's main executor.

#include "core/utility/CoroutineScope.h"
#include "core/views/edit_quick_items/EditPickupDeliverQuickItemsViewModel.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariant>

#include <memory>

namespace tallyvane::ui {

class EditPickupDeliverQuickItemsAdapter : public tallyvane::ui::ViewModelAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator hands adapters to the screens")

public:
    using ViewModel = views::edit_quick_items::EditPickupDeliverQuickItemsViewModel;

    explicit EditPickupDeliverQuickItemsAdapter(std::shared_ptr<ViewModel> viewModel,
                                                QObject* parent = nullptr);
    ~EditPickupDeliverQuickItemsAdapter() override;

    Q_INVOKABLE bool shouldShowLeaveConfirmation() const;
    // Checks and stores the items, then a debounced back step; a failure keeps the screen (the view model
    // shows it). Each call starts its own task, ended when the adapter goes.
    Q_INVOKABLE void save();
    Q_INVOKABLE void onDismissAlerts();
    Q_INVOKABLE void deleteItem(int index);
    Q_INVOKABLE void confirmDeleteAlert();
    // The trimmed text as a new first item; false when it is blank.
    Q_INVOKABLE bool onAddItem(const QString& text);
    // The text typed into the row of the item with this id.
    Q_INVOKABLE void onItemValueChanged(const QVariant& id, const QString& value);
    // A drag step over the list, in list positions: the header is position 0, the first item 1.
    Q_INVOKABLE void onMove(int from, int to);
    // "START", "MOVE" or "END".
    Q_INVOKABLE void performHapticFeedback(const QString& type);

private:
    std::shared_ptr<ViewModel> m_viewModel;
    utility::CoroutineScope m_saveScope;
};

}  // namespace tallyvane::ui
