#pragma once
// The home menu of one home screen: follows the saved connections and the printer status in the state store,
// switches the current connection through the utility service (on the I/O executor, in the menu's own scope,
// which ends with the menu) and opens the settings and printer-settings screens. Lives on the main executor.

#include "core/app/AppState.h"
#include "core/models/RobotServerConnectionConfig.h"
#include "core/resources/IStringTable.h"
#include "core/services/IUtilityService.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/MainExecutor.h"
#include "core/utility/ObservableValue.h"
#include "core/views/Routes.h"
#include "core/views/home_menu/HomeMenuState.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::views::home_menu {

// A connection's label: its name, else its service name (blank ones skipped), else `noneText`. Never the
// access code.
std::string connectionLabel(std::string_view noneText,
                            const std::optional<models::RobotServerConnectionConfig>& config);

class HomeMenuModel {
public:
    // A forward move to the route (the app's navigator, with its rules).
    using Navigate = std::function<void(const Route& route)>;

    // `utilityService` may be null: choosing a connection then changes nothing.
    HomeMenuModel(tallyvane::app::AppState& appState, services::IUtilityService* utilityService,
                  const resources::IStringTable& strings, Navigate navigate, utility::MainExecutor main,
                  utility::Executor io);
    // Cancels a switch still running.
    ~HomeMenuModel();
    HomeMenuModel(const HomeMenuModel&) = delete;
    HomeMenuModel& operator=(const HomeMenuModel&) = delete;

    const utility::ObservableValue<HomeMenuState>& state() const { return m_state; }

    // The saved connection at `index`: the current one is set again at once; another one is asked about
    // first (`showSwitchAlert`), since a switch drops the venue on screen. Returns at once.
    void chooseConnection(std::size_t index);
    // The answer to that question: the switch goes ahead, or nothing changes.
    void confirmSwitch();
    void dismissSwitch();
    void openSettings();
    void openPrinterSettings();

private:
    HomeMenuState stateOf(const models::UserSettings& settings,
                          models::PrinterConnectionStatus printer) const;
    void refresh();
    void switchTo(models::RobotServerConnectionConfig config);

    tallyvane::app::AppState& m_appState;
    services::IUtilityService* m_utilityService;
    Navigate m_navigate;
    const std::string m_noneText;

    models::UserSettings m_settings;
    models::PrinterConnectionStatus m_printer;
    // The saved connection the open question would switch to.
    std::optional<models::RobotServerConnectionConfig> m_switchTo;
    utility::ObservableValue<HomeMenuState> m_state;
    utility::CoroutineScope m_scope;
    // Last, so they end first.
    std::shared_ptr<void> m_settingsSubscription;
    std::shared_ptr<void> m_printerSubscription;
};

}  // namespace tallyvane::views::home_menu
