/*
 * Keeps the home menu's state in step with the user settings and the printer status, and asks
 * before switching to another connection. Either subscription stores its new value and calls
 * refresh(), which rebuilds the whole state through stateOf(). A pending question lives in
 * m_switchTo: chooseConnection() sets it, and confirmSwitch() or dismissSwitch() clears it. The
 * switch itself runs on the I/O executor through the utility service.
 */
#include "core/views/home_menu/HomeMenuModel.h"

#include "core/resources/Res.h"
#include "core/utility/TextRules.h"

#include <algorithm>
#include <utility>

namespace tallyvane::views::home_menu {

using models::PrinterConnectionStatus;
using models::RobotServerConnectionConfig;

// A blank name counts as a missing one, so a config named "  " shows its serviceName, and with
// that blank too the none text.
std::string connectionLabel(std::string_view noneText,
                            const std::optional<RobotServerConnectionConfig>& config) {
    if (config && config->name && !utility::isBlank(*config->name)) return *config->name;
    if (config && config->serviceName && !utility::isBlank(*config->serviceName)) return *config->serviceName;
    return std::string(noneText);
}

// stateOf() reads m_noneText and m_switchTo, so the class has to declare these, m_settings and
// m_printer ahead of m_state.
HomeMenuModel::HomeMenuModel(tallyvane::app::AppState& appState, services::IUtilityService* utilityService,
                             const resources::IStringTable& strings, Navigate navigate,
                             utility::MainExecutor main, utility::Executor io)
    : m_appState(appState),
      m_utilityService(utilityService),
      m_navigate(std::move(navigate)),
      m_noneText(strings.getString(resources::Res::string::none)),
      m_settings(appState.userSettingsState.value()),
      m_printer(appState.printerConnectionStatus.value()),
      m_state(stateOf(m_settings, m_printer)),
      m_scope(std::move(io), "HomeMenu") {
    using Settings = utility::ObservableValue<models::UserSettings>::Subscription;
    using Printer = utility::ObservableValue<PrinterConnectionStatus>::Subscription;
    m_settingsSubscription = std::make_shared<Settings>(
        appState.userSettingsState.subscribe(main, [this](const models::UserSettings& settings) {
            m_settings = settings;
            refresh();
        }));
    m_printerSubscription = std::make_shared<Printer>(
        appState.printerConnectionStatus.subscribe(main, [this](PrinterConnectionStatus status) {
            m_printer = status;
            refresh();
        }));
}

// The subscriptions' callbacks hold a bare `this`, so they are dropped before the members they
// write to.
HomeMenuModel::~HomeMenuModel() {
    m_settingsSubscription.reset();
    m_printerSubscription.reset();
    m_scope.cancel();
}

HomeMenuState HomeMenuModel::stateOf(const models::UserSettings& settings,
                                     PrinterConnectionStatus printer) const {
    HomeMenuState state;
    state.currentLabel = connectionLabel(m_noneText, settings.currentRobotServerConnectionConfig);
    // Keeps the order of the saved list, because chooseConnection() takes a position in it. With
    // no current connection, no entry is marked.
    for (const RobotServerConnectionConfig& config : settings.robotServerConnectionConfigs)
        state.connections.push_back(
            {connectionLabel(m_noneText, config), config == settings.currentRobotServerConnectionConfig});
    state.selectorEnabled = !settings.robotServerConnectionConfigs.empty();
    state.showPrinterSettings = printer == PrinterConnectionStatus::CONNECTED;
    if (m_switchTo) {
        state.showSwitchAlert = true;
        state.switchLabel = connectionLabel(m_noneText, m_switchTo);
    }
    return state;
}

void HomeMenuModel::refresh() {
    // A question about a connection that is no longer saved, or has become the current one, is gone.
    const auto& saved = m_settings.robotServerConnectionConfigs;
    // Configs are compared as whole values, so editing the connection asked about also withdraws
    // the question.
    if (m_switchTo && (std::find(saved.begin(), saved.end(), *m_switchTo) == saved.end() ||
                       m_switchTo == m_settings.currentRobotServerConnectionConfig))
        m_switchTo.reset();
    m_state.setValue(stateOf(m_settings, m_printer));
}

void HomeMenuModel::chooseConnection(std::size_t index) {
    if (index >= m_settings.robotServerConnectionConfigs.size() || !m_utilityService) return;
    const RobotServerConnectionConfig& config = m_settings.robotServerConnectionConfigs[index];
    // The current connection goes to the service again without a question.
    if (config == m_settings.currentRobotServerConnectionConfig) {
        switchTo(config);
        return;
    }
    m_switchTo = config;
    refresh();
}

void HomeMenuModel::confirmSwitch() {
    if (!m_switchTo) return;
    // Moving the config out leaves the optional engaged, so it still needs the reset for refresh()
    // to publish the closed alert.
    RobotServerConnectionConfig config = std::move(*m_switchTo);
    m_switchTo.reset();
    refresh();
    switchTo(std::move(config));
}

void HomeMenuModel::dismissSwitch() {
    m_switchTo.reset();
    refresh();
}

// The task captures the service and its own copy of the config, not the model. A new current
// connection shows once the user settings report it.
void HomeMenuModel::switchTo(RobotServerConnectionConfig config) {
    // The service logs a failed switch itself and throws nothing.
    m_scope.launch([service = m_utilityService, config = std::move(config)]() -> utility::Awaitable<void> {
        co_await service->setRobotServerConnectionConfig(config);
    });
}

void HomeMenuModel::openSettings() {
    if (m_navigate) m_navigate(SettingsView{});
}

void HomeMenuModel::openPrinterSettings() {
    if (m_navigate) m_navigate(PrinterSettingsView{});
}

}  // namespace tallyvane::views::home_menu
