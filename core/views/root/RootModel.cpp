/*
 * Keeps the tab bar's list in step with the tab flags, the two task counts and the printer's
 * status, and moves the navigator when the tabs on offer change. The input subscriptions store
 * their new value in a member and call onInputs(), which rebuilds the list when its keys differ
 * from the last ones. Changed flags then run followTabAvailability(); a changed list or back stack
 * runs leaveOnboardingWhenShown(). The members carry no lock: every subscription is delivered
 * through `main`, so other calls that touch them belong there too.
 */
#include "core/views/root/RootModel.h"

#include "core/resources/Res.h"
#include "core/views/app/TabRule.h"

#include <array>
#include <string>
#include <string_view>

namespace tallyvane::views::root {

namespace {

using models::PrinterConnectionStatus;
namespace strings = resources::Res::string;

// Subscriptions to different value types are different types; behind shared_ptr<void> they fit in
// one list, and each is still destroyed as its real type.
template <class T>
std::shared_ptr<void> keep(typename utility::ObservableValue<T>::Subscription subscription) {
    return std::make_shared<typename utility::ObservableValue<T>::Subscription>(std::move(subscription));
}

// Substrings of a menu screen's route, in the order they are tried.
constexpr std::array<std::string_view, 3> kMenuScreens{"PrinterSettingsView", "SettingsView", "AboutView"};

}  // namespace

RootModel::RootModel(Navigator& navigator, const utility::ObservableValue<app::AppViewModelState>& rootState,
                     tallyvane::app::AppState& appState, const resources::IStringTable& strings,
                     utility::MainExecutor main)
    : m_navigator(navigator),
      m_appState(appState),
      m_strings(strings),
      m_flags(rootState.value()),
      m_pendingTasks(appState.pendingTasks.value().size()),
      m_printTasks(appState.printTasks.value().size()),
      m_printerStatus(appState.printerConnectionStatus.value()) {
    // Set before subscribing, so a callback that brings the values already read here returns early
    // in onInputs().
    m_keys = currentKeys();
    m_tabs.setValue(buildVisibleTabs(m_flags));
    // What the first look at the inputs does: the gate, then the onboarding check.
    followTabAvailability();
    leaveOnboardingWhenShown();

    m_subscriptions.push_back(
        keep<app::AppViewModelState>(rootState.subscribe(main, [this](const app::AppViewModelState& flags) {
            m_flags = flags;
            onInputs();
        })));
    m_subscriptions.push_back(keep<std::vector<models::PendingTask>>(
        appState.pendingTasks.subscribe(main, [this](const std::vector<models::PendingTask>& tasks) {
            m_pendingTasks = tasks.size();
            onInputs();
        })));
    m_subscriptions.push_back(keep<std::vector<models::PrintTask>>(
        appState.printTasks.subscribe(main, [this](const std::vector<models::PrintTask>& tasks) {
            m_printTasks = tasks.size();
            onInputs();
        })));
    m_subscriptions.push_back(keep<PrinterConnectionStatus>(
        appState.printerConnectionStatus.subscribe(main, [this](PrinterConnectionStatus status) {
            m_printerStatus = status;
            onInputs();
        })));
    m_subscriptions.push_back(keep<std::vector<BackStackEntry>>(navigator.backStack().subscribe(
        main, [this](const std::vector<BackStackEntry>&) { leaveOnboardingWhenShown(); })));
}

// Needs no tab list: it decides from the connection settings alone, and without a tab to show it
// falls back to onboarding.
Route RootModel::startRoute(const std::optional<models::RobotServerConnectionConfig>& current) {
    // The bar's order: the robot tabs come first, then the prints tab.
    if (app::showsRobotTabs(current)) return PendingTasksView{};
    if (app::showsPrintsTab(current)) return PrintTasksView{};
    return OnboardingView{};
}

RootModel::~RootModel() {
    // The callbacks hold a bare `this`, so the subscriptions are released while the other members
    // still exist.
    m_subscriptions.clear();
}

RootModel::Keys RootModel::currentKeys() const {
    return {m_flags.showRobotTabs, m_flags.showPrintsTab, m_printTasks, m_pendingTasks, m_printerStatus};
}

std::vector<TabBarItem> RootModel::homeTabs() const {
    // The count of print tasks shows while the printer is connected; with 3 tasks and any other
    // status the badge is 0.
    const auto printsBadge =
        m_printerStatus == PrinterConnectionStatus::CONNECTED ? static_cast<std::int32_t>(m_printTasks) : 0;
    return {
        {m_strings.getString(strings::title_pending_tasks_view), PendingTasksView{},
         "Filled.AccessibilityNew", std::nullopt, "Outlined.AccessibilityNew", std::nullopt,
         static_cast<std::int32_t>(m_pendingTasks)},
        {m_strings.getString(strings::quick_actions), QuickActionsView{}, "Filled.RocketLaunch", std::nullopt,
         "Outlined.RocketLaunch", std::nullopt, 0},
        {m_strings.getString(strings::robots), RobotsView{}, std::nullopt, "robot_2_24px_filled",
         std::nullopt, "robot_2_24px_outlined", 0},
        {m_strings.getString(strings::title_print_tasks_view), PrintTasksView{},
         "AutoMirrored.Filled.ReceiptLong", std::nullopt, "AutoMirrored.Outlined.ReceiptLong", std::nullopt,
         printsBadge},
    };
}

// Picks from homeTabs() by position: entries 0 to 2 are the robot tabs and entry 3 is the prints
// tab, so reordering that list means changing the indexes here. Both flags give four tabs, the
// prints flag alone gives one, and neither gives an empty list.
std::vector<TabBarItem> RootModel::buildVisibleTabs(const app::AppViewModelState& flags) const {
    std::vector<TabBarItem> home = homeTabs();
    std::vector<TabBarItem> shown;
    if (flags.showRobotTabs) shown.insert(shown.end(), home.begin(), home.begin() + 3);
    if (flags.showPrintsTab) shown.push_back(home[3]);
    return shown;
}

void RootModel::onInputs() {
    const Keys keys = currentKeys();
    // Tasks are compared by count: a new list of the same length stops here.
    if (keys == m_keys) return;
    const bool flagsChanged =
        keys.showRobotTabs != m_keys.showRobotTabs || keys.showPrintsTab != m_keys.showPrintsTab;
    m_keys = keys;
    // Changed keys can still give an equal list: print tasks going from 3 to 4 while the printer
    // is not connected leave the badge at 0.
    const bool tabsChanged = m_tabs.setValue(buildVisibleTabs(m_flags));
    // The gate sees the refreshed list; the onboarding check follows a changed list.
    if (flagsChanged) followTabAvailability();
    if (tabsChanged) leaveOnboardingWhenShown();
}

void RootModel::followTabAvailability() {
    // Without a current entry there is nothing to navigate from yet; the back stack subscription
    // looks again when the stack changes.
    if (!m_navigator.currentBackStackEntry()) return;
    if (m_tabs.value().empty())
        m_navigator.navigateToScreen(OnboardingView{});
    else
        navigateToFirstTabIfAvailable();
}

void RootModel::leaveOnboardingWhenShown() {
    const auto current = m_navigator.currentBackStackEntry();
    if (!current) return;
    if (destinationRoute(current->route).find("OnboardingView") != std::string::npos)
        navigateToFirstTabIfAvailable();
}

void RootModel::navigateToFirstTabIfAvailable() {
    const std::vector<TabBarItem> tabs = m_tabs.value();
    if (tabs.empty()) return;
    const auto current = m_navigator.currentBackStackEntry();
    if (!current) return;
    const std::string route = destinationRoute(current->route);
    // Someone on a menu screen stays there even when the tabs change.
    for (std::string_view menu : kMenuScreens)
        if (route.find(menu) != std::string::npos) return;
    m_navigator.navigateToScreen(tabs.front().destination, [this](NavOptions& options) {
        const auto config = m_appState.userSettings().currentRobotServerConnectionConfig;
        // Any access code, blank included, leaves the first tab alone on the stack.
        if (config && config->accessCode) options.popUpTo = NavOptions::PopUpTo{};
    });
}

}  // namespace tallyvane::views::root
