#pragma once
// The root screen's rules: which bottom tabs the current connection allows, the move to the first tab when
// tabs appear or the onboarding comes back, and the fall-back to the onboarding when no tab remains. Screen
// logging stays the navigator's. Lives on the main executor; the navigator must outlive it.

#include "core/app/AppState.h"
#include "core/models/PrinterConnectionStatus.h"
#include "core/models/RobotServerConnectionConfig.h"
#include "core/resources/IStringTable.h"
#include "core/utility/MainExecutor.h"
#include "core/utility/ObservableValue.h"
#include "core/views/Navigator.h"
#include "core/views/app/AppViewModelState.h"
#include "core/views/root/TabBarItem.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace tallyvane::views::root {

class RootModel {
public:
    RootModel(Navigator& navigator, const utility::ObservableValue<app::AppViewModelState>& rootState,
              tallyvane::app::AppState& appState, const resources::IStringTable& strings,
              utility::MainExecutor main);
    ~RootModel();
    RootModel(const RootModel&) = delete;
    RootModel& operator=(const RootModel&) = delete;

    // Where the navigation starts: the first tab the current connection allows, so a start with a saved
    // connection never shows the onboarding; the onboarding without one.
    static Route startRoute(const std::optional<models::RobotServerConnectionConfig>& current);

    // The tabs on offer, in bar order.
    const utility::ObservableValue<std::vector<TabBarItem>>& tabs() const { return m_tabs; }

    // The four home tabs as the current counts and texts make them, whether offered or not.
    std::vector<TabBarItem> homeTabs() const;
    // The tabs the flags allow.
    std::vector<TabBarItem> buildVisibleTabs(const app::AppViewModelState& flags) const;
    // To the first tab, unless there is none, no screen is shown or a menu screen is shown; the stack goes
    // first when the current connection carries an access code.
    void navigateToFirstTabIfAvailable();

private:
    struct Keys {
        bool showRobotTabs = false;
        bool showPrintsTab = false;
        std::size_t printTasks = 0;
        std::size_t pendingTasks = 0;
        models::PrinterConnectionStatus printerStatus = models::PrinterConnectionStatus::DISCONNECTED;
        bool operator==(const Keys&) const = default;
    };

    Keys currentKeys() const;
    void onInputs();
    void followTabAvailability();
    void leaveOnboardingWhenShown();

    Navigator& m_navigator;
    tallyvane::app::AppState& m_appState;
    const resources::IStringTable& m_strings;

    app::AppViewModelState m_flags;
    std::size_t m_pendingTasks = 0;
    std::size_t m_printTasks = 0;
    models::PrinterConnectionStatus m_printerStatus = models::PrinterConnectionStatus::DISCONNECTED;
    Keys m_keys;
    utility::ObservableValue<std::vector<TabBarItem>> m_tabs;

    // Last, so they end first.
    std::vector<std::shared_ptr<void>> m_subscriptions;
};

}  // namespace tallyvane::views::root
