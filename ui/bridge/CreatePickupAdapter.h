#pragma once
// The pickup builder's adapter: its state, one action per handler of the view model, the moves its flags ask
// for (a debounced back step, the pending-requests list) and its error toasts. Lives on the GUI thread.

#include "core/views/create_pickup/CreatePickupViewModel.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace tallyvane::ui {

class CreatePickupAdapter : public tallyvane::ui::ViewModelAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator hands adapters to the screens")
    // How many deliveries a robot can carry: the add button is offered below this count.
    Q_PROPERTY(int numberOfTrays READ numberOfTrays CONSTANT)

public:
    using ViewModel = views::create_pickup::CreatePickupViewModel;

    explicit CreatePickupAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent = nullptr);
    ~CreatePickupAdapter() override;

    int numberOfTrays() const;

    // `mode` is "PICKUP_LOCATION" or "DELIVERY_LOCATION"; `selectedDeliveryIndex` a position or null.
    Q_INVOKABLE void showLocationAlert(const QString& mode, const QVariant& selectedDeliveryIndex);
    // A location map ({name, type, buttons}).
    Q_INVOKABLE void onLocationSelected(const QVariant& location);
    Q_INVOKABLE void onClearPickupLocation();
    // A card's edited copy of its delivery ({items, trayIndex, deliveryLocation, customerName}): it takes
    // that position in the current list, the others stay as they are.
    Q_INVOKABLE void onDeliveryChange(int index, const QVariant& delivery);
    Q_INVOKABLE void onAddDelivery();
    Q_INVOKABLE void onDelete(int selectedDeliveryIndex);
    Q_INVOKABLE void onConfirmDelete();
    Q_INVOKABLE void sendRequest();
    Q_INVOKABLE void onRetry();
    Q_INVOKABLE void onDismissAlerts();
    Q_INVOKABLE void onSuccessDismiss();
    // The saved quick items, read at each call.
    Q_INVOKABLE QStringList pickupDeliverQuickItems() const;

private:
    std::shared_ptr<ViewModel> m_viewModel;
};

}  // namespace tallyvane::ui
