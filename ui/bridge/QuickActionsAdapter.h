#pragma once
// The quick-actions page's adapter: its state, one action per handler of the view model (dialog answers
// read back from what QML holds), the moves its flags and its pickup-builder stream ask for, its error
// toasts, and the drag ticks of the grid. Lives on the GUI thread.

#include "core/views/quick_actions/QuickActionsViewModel.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace tallyvane::ui {

class QuickActionsAdapter : public tallyvane::ui::ViewModelAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator hands adapters to the screens")

public:
    using ViewModel = views::quick_actions::QuickActionsViewModel;

    explicit QuickActionsAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent = nullptr);
    ~QuickActionsAdapter() override;

    // A tap on the tile of this action type ("GO_TO_DEFAULT", ...).
    Q_INVOKABLE void onQuickActionClicked(const QString& type);
    Q_INVOKABLE void dismissAlerts();
    // A location map ({name, type, buttons}).
    Q_INVOKABLE void onLocationSelected(const QVariant& location);
    // A route map ({routeName, pointList, backupPointList}).
    Q_INVOKABLE void onRouteSelected(const QVariant& route);
    // A customer-information map ({requestType, name, count, ...}).
    Q_INVOKABLE void onCustomerInfoSubmitted(const QVariant& customerInfo);
    Q_INVOKABLE void onRetry();
    Q_INVOKABLE void onTextSubmitted(const QString& text);
    // The whole tile list, as the grid hands it back.
    Q_INVOKABLE void onListUpdated(const QVariantList& list);
    Q_INVOKABLE void startEdit();
    Q_INVOKABLE void cancelEdit();
    Q_INVOKABLE void saveEdit();
    // A route-options map ({type, repeatTimes}).
    Q_INVOKABLE void onRouteExtrasSubmitted(const QVariant& routeExtras);
    Q_INVOKABLE void showHiddenItems();
    // A duration by its name ("FiveMin").
    Q_INVOKABLE void onStandbyTimeConfirmed(const QString& timeToWait);
    Q_INVOKABLE void onConfirmSendRequest();
    // Reloads; `refreshEnded` follows when the reload is over, however it went.
    Q_INVOKABLE void onRefresh();
    Q_INVOKABLE void onManualInputTextChanged(const QString& text);
    Q_INVOKABLE void onSelectExistingCustomer();
    Q_INVOKABLE void onSuccessDismiss();
    // "START", "MOVE" or "END".
    Q_INVOKABLE void performHapticFeedback(const QString& type);
    Q_INVOKABLE int existingCustomerCount() const;

signals:
    void refreshEnded();

private:
    std::shared_ptr<ViewModel> m_viewModel;
};

}  // namespace tallyvane::ui
