/*
 * Connects the create-pickup view model to QML. State, the delivery list, two navigation flags and
 * error toasts are bound once in the constructor and flow outwards; the invokable methods carry
 * user input the other way, converting QML variants to model types first. Changes are not written
 * to the adapter itself: they go to the view model and return through its state.
 */
#include "ui/bridge/CreatePickupAdapter.h"

#include "core/config/BuildConstants.h"
#include "core/views/Navigator.h"
#include "ui/bridge/StateBinding.h"
#include "ui/bridge/ToastBinding.h"
#include "ui/bridge/VariantReading.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tallyvane::ui {

namespace {

using views::create_pickup::CreatePickupState;
using views::create_pickup::CreatePickupViewLocationAlertMode;

// The pending-requests list: the existing entry of it stays, everything above it goes.
void openPendingTasks(views::Navigator& navigator, std::uint64_t) {
    // The pop is not inclusive, so from a stack of pending tasks, quick actions and create pickup
    // the two upper screens go and the pending tasks entry remains.
    navigator.navigateToScreen(views::PendingTasksView{}, [](views::NavOptions& options) {
        options.popUpTo = views::NavOptions::PopUpTo{
            .destination = views::kDestination<views::PendingTasksView>, .inclusive = false};
    });
}

}  // namespace

CreatePickupAdapter::CreatePickupAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent)
    : ViewModelAdapter(parent), m_viewModel(std::move(viewModel)) {
    // These bindings read from m_viewModel, which the initialiser list has already moved into
    // place; the viewModel parameter is empty by now.
    bindState(*this, m_viewModel->state());
    // The cards are placed by position: every row has the same key, so a row is its position in the list.
    bindList(
        *this, "deliveries", m_viewModel->state(),
        [](const CreatePickupState& state) { return state.pickupDeliverArgs.deliveries; },
        [](const models::Delivery&) { return std::string(); });
    // The view model never lowers its flags: each is one move, made once.
    bindNavigationFlag(*this, m_viewModel->state(),
                       [](const CreatePickupState& state) { return state.shouldGoBack; }, backStep(true), {});
    bindNavigationFlag(*this, m_viewModel->state(),
                       [](const CreatePickupState& state) { return state.goToPendingTasksView; },
                       &openPendingTasks, {});
    bindToasts(*this, m_viewModel->showSnackbarError(), views::frame::BetterToastType::Error);
}

CreatePickupAdapter::~CreatePickupAdapter() = default;

int CreatePickupAdapter::numberOfTrays() const {
    return config::NUMBER_OF_TRAYS;
}

void CreatePickupAdapter::showLocationAlert(const QString& mode, const QVariant& selectedDeliveryIndex) {
    // QML's undefined arrives as an invalid variant and null as a null one; both mean that no
    // delivery is selected. Index 0 is a real selection and must stay distinct from them, hence
    // the optional.
    std::optional<std::int32_t> index;
    if (selectedDeliveryIndex.isValid() && !selectedDeliveryIndex.isNull())
        index = selectedDeliveryIndex.toInt();
    m_viewModel->showLocationAlert(fromVariant<CreatePickupViewLocationAlertMode>(mode), index);
}

void CreatePickupAdapter::onLocationSelected(const QVariant& location) {
    m_viewModel->onLocationSelected(fromVariant<models::Location>(location));
}

void CreatePickupAdapter::onClearPickupLocation() {
    m_viewModel->onClearPickupLocation();
}

void CreatePickupAdapter::onDeliveryChange(int index, const QVariant& delivery) {
    // Works on a copy of the current arguments, so the edit takes effect only through
    // onPickupDeliverItemArgs and the other deliveries are sent along unchanged.
    auto args = m_viewModel->state().value().pickupDeliverArgs;
    // Drops an index that matches no delivery: with two deliveries, 2 and -1 are both ignored. The
    // sign is tested before the cast, which would turn -1 into a huge unsigned number.
    if (index < 0 || static_cast<std::size_t>(index) >= args.deliveries.size()) return;
    args.deliveries[static_cast<std::size_t>(index)] = fromVariant<models::Delivery>(delivery);
    m_viewModel->onPickupDeliverItemArgs(args);
}

void CreatePickupAdapter::onAddDelivery() {
    m_viewModel->onAddDelivery();
}

void CreatePickupAdapter::onDelete(int selectedDeliveryIndex) {
    m_viewModel->onDelete(selectedDeliveryIndex);
}

void CreatePickupAdapter::onConfirmDelete() {
    m_viewModel->onConfirmDelete();
}

void CreatePickupAdapter::sendRequest() {
    m_viewModel->sendRequest();
}

void CreatePickupAdapter::onRetry() {
    m_viewModel->onRetry();
}

void CreatePickupAdapter::onDismissAlerts() {
    m_viewModel->onDismissAlerts();
}

void CreatePickupAdapter::onSuccessDismiss() {
    m_viewModel->onSuccessDismiss();
}

QStringList CreatePickupAdapter::pickupDeliverQuickItems() const {
    // Builds a new list on each call, in the view model's order, so a caller's changes to it do
    // not reach the view model.
    QStringList items;
    for (const auto& item : m_viewModel->pickupDeliverQuickItems())
        items.append(QString::fromStdString(item));
    return items;
}

}  // namespace tallyvane::ui
