/*
 * Shows the settings state to QML in three parts: the state map without the connection records, a
 * list of display rows for the saved connections, and a small map for the one awaiting deletion.
 * QML refers to a connection by its position, and shownConfig() turns that back into the full
 * record from the list last shown. Most other actions pass straight to the view model, while error
 * and info texts become toasts and permission requests become named events. Moves to another page
 * are queued through requestMove().
 */
#include "ui/bridge/SettingsAdapter.h"

#include "core/views/Navigator.h"
#include "core/views/Routes.h"
#include "core/views/frame/BetterToastType.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/KeyedListModel.h"
#include "ui/bridge/StateBinding.h"
#include "ui/bridge/ToastBinding.h"

#include <QPointer>

#include <algorithm>
#include <cctype>

namespace tallyvane::ui {

using models::RobotServerConnectionConfig;
using views::settings::SettingsState;

namespace {

bool usable(const std::optional<std::string>& text) {
    // The unsigned char parameter matters: isspace is undefined for negative values, which plain
    // char can give for non-ASCII bytes.
    return text && std::any_of(text->begin(), text->end(), [](unsigned char c) { return !std::isspace(c); });
}

}  // namespace

// The first name with a visible character wins and is returned untrimmed. With name "  " and
// serviceName "Kitchen" the result is "Kitchen"; with both blank or absent it is nullopt, which
// show() turns into an empty text.
std::optional<std::string> connectionDisplayName(const RobotServerConnectionConfig& config) {
    if (usable(config.name)) return config.name;
    if (usable(config.serviceName)) return config.serviceName;
    return std::nullopt;
}

SettingsAdapter::SettingsAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent)
    : ViewModelAdapter(parent), m_viewModel(std::move(viewModel)) {
    // The connection records stay out of QML: they carry secrets.
    bindState(*this, m_viewModel->state(),
              {"connectionConfigs", "currentConnectionConfig", "pendingDeleteConfig"});
    // Made before the first show(), which writes into it.
    m_connections = new KeyedListModel(this);
    addList("connections", m_connections);
    show(m_viewModel->state().value());
    QPointer<SettingsAdapter> self(this);
    keep(std::make_shared<utility::ObservableValue<SettingsState>::Subscription>(
        m_viewModel->state().subscribe(guiExecutor(), [self](const SettingsState& value) {
            if (self) self->show(value);
        })));
    bindToasts(*this, m_viewModel->snackbarError(), views::frame::BetterToastType::Error);
    bindToasts(*this, m_viewModel->snackbarInfo(), views::frame::BetterToastType::Info);
    bindEvents(*this, "requestedLocalNetworkPermission", m_viewModel->requestedLocalNetworkPermission());
    bindEvents(*this, "requestedCameraPermission", m_viewModel->requestedCameraPermission());
    bindEvents(*this, "requestedNotificationPermission", m_viewModel->requestedNotificationPermission());
}

SettingsAdapter::~SettingsAdapter() = default;

void SettingsAdapter::show(const SettingsState& state) {
    std::vector<ConnectionRow> rows;
    rows.reserve(state.connectionConfigs.size());
    for (std::size_t i = 0; i < state.connectionConfigs.size(); ++i) {
        const RobotServerConnectionConfig& config = state.connectionConfigs[i];
        rows.push_back({connectionDisplayName(config).value_or(""),
                        state.currentConnectionConfig && *state.currentConnectionConfig == config,
                        static_cast<int>(i)});
    }
    // Replaced before the rows, so a position that QML sends back in answer to the model's change
    // already resolves against the new list.
    m_shownConfigs = state.connectionConfigs;
    // The position is the key, so connections with the same name stay separate rows. When the
    // first of three is removed, keys 0, 1, 2 become 0, 1: the last key goes and the remaining
    // rows take over the shifted contents.
    m_connections->setRecords(rows, [](const ConnectionRow& row) { return std::to_string(row.position); });

    // An empty map means nothing awaits deletion. A pending connection without a usable name still
    // gives a map, with an empty displayName, so the two cases can be told apart.
    QVariantMap pending;
    if (state.pendingDeleteConfig)
        pending.insert("displayName", QString::fromStdString(
                                          connectionDisplayName(*state.pendingDeleteConfig).value_or("")));
    // Unrelated state changes also arrive here, and the comparison keeps them from signalling.
    if (pending != m_pendingDelete) {
        m_pendingDelete = pending;
        Q_EMIT pendingDeleteChanged();
    }
}

// With three connections shown, 0 to 2 give a record, while -1 and 3 give null and the callers
// then do nothing. The pointer leads into m_shownConfigs, so use it at once and don't keep it past
// the next show().
const RobotServerConnectionConfig* SettingsAdapter::shownConfig(int position) const {
    if (position < 0 || position >= static_cast<int>(m_shownConfigs.size())) return nullptr;
    return &m_shownConfigs[static_cast<std::size_t>(position)];
}

void SettingsAdapter::onDismissAlerts() {
    m_viewModel->onDismissAlerts();
}

void SettingsAdapter::onRetry() {
    m_viewModel->onRetry();
}

void SettingsAdapter::onCancelConnect() {
    m_viewModel->onCancelConnect();
}

// Index 0 is the twelve-hour format and 1 the twenty-four-hour one; another index, such as -1 for
// no selection, changes nothing.
void SettingsAdapter::onTimeFormatSelected(int index) {
    if (index == 0) m_viewModel->onTimeFormatSelected(models::TimeFormat::TWELVE_HOUR);
    if (index == 1) m_viewModel->onTimeFormatSelected(models::TimeFormat::TWENTY_FOUR_HOUR);
}

void SettingsAdapter::onReceiveNotificationsChanged(bool enable) {
    m_viewModel->onReceiveNotificationsChanged(enable);
}

void SettingsAdapter::onFullScreen(bool fullScreen) {
    m_viewModel->onFullScreen(fullScreen);
}

void SettingsAdapter::onScanClientIp() {
    m_viewModel->onScanClientIp();
}

void SettingsAdapter::onLocalNetworkPermissionGranted() {
    m_viewModel->onLocalNetworkPermissionGranted();
}

void SettingsAdapter::onCameraPermissionGranted() {
    m_viewModel->onCameraPermissionGranted();
}

void SettingsAdapter::onNotificationPermissionGranted() {
    m_viewModel->onNotificationPermissionGranted();
}

void SettingsAdapter::onQrScannerViewDismissed() {
    m_viewModel->onQrScannerViewDismissed();
}

void SettingsAdapter::onQrScannerViewFinished(const QString& qrText) {
    m_viewModel->onQrScannerViewFinished(qrText.toStdString());
}

void SettingsAdapter::onQrScannerViewFailure(const QString& error) {
    m_viewModel->onQrScannerViewFailure(error.toStdString());
}

void SettingsAdapter::onConnectionConfigSelected(int position) {
    if (const auto* config = shownConfig(position)) m_viewModel->onConnectionConfigSelected(*config);
}

// The record comes from the list on screen, not from the view model's latest state, so the row
// that was tapped is the one asked about even if a newer list is on its way.
void SettingsAdapter::onRequestDeleteConnectionConfig(int position) {
    if (const auto* config = shownConfig(position)) m_viewModel->onRequestDeleteConnectionConfig(*config);
}

void SettingsAdapter::onConfirmDeleteConnectionConfig() {
    m_viewModel->onConfirmDeleteConnectionConfig();
}

void SettingsAdapter::onDismissDeleteConnectionConfig() {
    m_viewModel->onDismissDeleteConnectionConfig();
}

void SettingsAdapter::openManageAccount() {
    m_viewModel->openManageAccount();
}

void SettingsAdapter::openVPNSettings() {
    m_viewModel->openVPNSettings();
}

void SettingsAdapter::openAppLanguageSettings() {
    m_viewModel->openAppLanguageSettings();
}

void SettingsAdapter::openAbout() {
    // The navigator is an argument of the move, not a member, so the step runs only when one is
    // supplied. The second function is empty because no flag in the view model has to be cleared
    // afterwards.
    requestMove(
        [](views::Navigator& navigator, std::uint64_t) { navigator.navigateToScreen(views::AboutView{}); },
        [] {});
}

void SettingsAdapter::back() {
    requestMove(backStep(false), [] {});
}

}  // namespace tallyvane::ui
