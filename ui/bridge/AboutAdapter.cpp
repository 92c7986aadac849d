/*
 * Connects the about view model to QML: the page state and the update check's state flow out as
 * variant maps, and user actions are forwarded to the view model or its update object.
 */
#include "ui/bridge/AboutAdapter.h"

#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/StateBinding.h"
#include "ui/bridge/VariantConversion.h"

#include <QPointer>

namespace tallyvane::ui {

using views::about::UpdateState;

AboutAdapter::AboutAdapter(std::shared_ptr<views::about::AboutViewModel> viewModel, QObject* parent)
    : ViewModelAdapter(parent), m_viewModel(std::move(viewModel)) {
    bindState(*this, m_viewModel->state());
    const auto& updateState = m_viewModel->update().state();
    // Filled before subscribing, so QML can read the current value without waiting for a change.
    m_update = toVariantMap(updateState.value());
    QPointer<AboutAdapter> self(this);
    keep(std::make_shared<utility::ObservableValue<UpdateState>::Subscription>(
        updateState.subscribe(guiExecutor(), [self](const UpdateState& value) {
            // A callback may still run after the adapter is destroyed; the QPointer is null by
            // then.
            if (!self) return;
            self->m_update = toVariantMap(value);
            Q_EMIT self->updateChanged();
        })));
}

AboutAdapter::~AboutAdapter() = default;

void AboutAdapter::checkForUpdate() {
    m_viewModel->update().checkForUpdate();
}

void AboutAdapter::dismissUpdateAlerts() {
    m_viewModel->update().onDismiss();
}

void AboutAdapter::openDownloadsLink() {
    m_viewModel->openDownloadsLink();
}

}  // namespace tallyvane::ui
