/*
 * Starts the upkeep services on construction, then keeps the root screen's flags in step with the
 * stored settings. One task refreshes the tabs every period, one handles sign-out requests, and
 * each resume starts another that decides about the onboarding. The tasks hold a weak liveness
 * handle and test it after a wait before they touch a member. Pausing and resuming are passed on
 * to the link, push-token and remote-configuration services.
 */
#include "core/views/app/AppViewModel.h"

#include "core/upkeep/ConnectionConfigTerms.h"
#include "core/utility/FailureOf.h"
#include "core/utility/Log.h"
#include "core/utility/Utility.h"
#include "core/views/app/TabRule.h"

#include <optional>
#include <utility>

namespace tallyvane::views::app {

using models::RobotServerConnectionConfig;
using utility::Awaitable;
using utility::Log;

AppViewModel::AppViewModel(Upkeep upkeep, services::IUtilityService& utilityService,
                           tallyvane::app::AppState& appState, Companion& companion,
                           utility::MainExecutor main, utility::IClock& clock, config::Platform platform,
                           Options options)
    : ViewModelWithState(std::move(main)),
      m_upkeep(upkeep),
      m_utilityService(utilityService),
      m_appState(appState),
      m_companion(companion),
      m_clock(clock),
      m_platform(platform),
      m_options(options) {
    onCreate();
    m_upkeep.pushToken.start();
    m_upkeep.remoteConfig.start();
    m_upkeep.robotLink.start();
    m_upkeep.printService.start();
    m_upkeep.organizations.start();
    m_upkeep.linkEvents.start();
    // The tabs of the settings loaded so far are known before the root first looks: with a saved connection
    // it never sees an empty tab list, which would send it to the onboarding for a moment.
    setTabFlags();
    launch(&AppViewModel::tabLoop);
    launch(&AppViewModel::collectSignOutRequests);
}

AppViewModel::~AppViewModel() {
    stopUpkeep();
    // stopUpkeep() leaves the print service out because its two callers end it differently: stop()
    // here, tearDown() in onDestroy().
    m_upkeep.printService.stop();
}

utility::EventStream<std::string>& AppViewModel::snackbarError() const {
    return m_upkeep.linkEvents.clientErrors();
}

utility::EventStream<bool>& AppViewModel::requestedLocalNetworkPermission() const {
    return m_requestedLocalNetworkPermission;
}

void AppViewModel::onDestroy() {
    ViewModelWithState::onDestroy();
    stopUpkeep();
    // The view model's own scope is already cancelled when the owner clears it; the print service is taken
    // down in a scope of its own, which keeps going until the service is done.
    m_upkeep.printService.tearDown();
}

void AppViewModel::onPause() {
    ViewModelWithState::onPause();
    m_companion.isPaused = true;
    m_upkeep.robotLink.pause();
    m_upkeep.pushToken.pause();
    m_upkeep.remoteConfig.pause();
}

void AppViewModel::onResume() {
    ViewModelWithState::onResume();
    m_companion.isPaused = false;
    launch(&AppViewModel::decideOnboarding);
    // The decision started above is still waiting for the settings when this line runs, so the
    // supervisor gets a predicate to ask later, not a value. It captures this, so it must not be
    // called once the view model is gone.
    m_upkeep.robotLink.resume([this] { return onboardingPast(); });
    m_upkeep.pushToken.resume();
    m_upkeep.remoteConfig.resume();
}

// Runs from onDestroy() and again from the destructor, so each of these stops has to tolerate
// being repeated.
void AppViewModel::stopUpkeep() {
    m_upkeep.robotLink.stop();
    m_upkeep.organizations.stop();
    m_upkeep.pushToken.stop();
    m_upkeep.remoteConfig.stop();
    m_upkeep.linkEvents.stop();
}

void AppViewModel::launch(Awaitable<void> (AppViewModel::*task)(Alive)) {
    viewModelScope().launch([this, task, alive = Alive(m_alive)]() -> Awaitable<void> {
        // The first step runs a turn later, when the view model may be gone already.
        if (alive.expired()) co_return;
        co_await (this->*task)(alive);
    });
}

bool AppViewModel::onboardingPast() const {
    const auto current = state().value();
    // Both flags are needed: a fresh state has showingOnboarding false simply because nothing is
    // decided yet. Before the first decision the flags are false and false, which gives false;
    // with a saved robot-server connection they become false and true, which gives true.
    return !current.showingOnboarding && current.checkedShowOnboardingAlertStateOnce;
}

void AppViewModel::setTabFlags() {
    const auto config = m_appState.userSettings().currentRobotServerConnectionConfig;
    updateState([&config](AppViewModelState& next) {
        next.showRobotTabs = showsRobotTabs(config);
        next.showPrintsTab = showsPrintsTab(config);
    });
}

// Polls the settings, so a connection changed elsewhere reaches the tabs within about one period,
// 1000 ms by default. The liveness test sits between the sleep and the next setTabFlags(), which
// would otherwise use a destroyed object.
Awaitable<void> AppViewModel::tabLoop(Alive alive) {
    for (;;) {
        setTabFlags();
        co_await m_clock.sleepFor(m_options.tabRefreshPeriod);
        if (alive.expired()) co_return;
    }
}

Awaitable<void> AppViewModel::collectSignOutRequests(Alive alive) {
    // One request that cannot be carried out must not end the handling of later ones.
    auto collecting = m_appState.requestToSignOut.collect(
        [this, alive](models::SignOutRequest request) { return handleSignOut(std::move(request), alive); });
    co_await std::move(collecting);
}

Awaitable<void> AppViewModel::handleSignOut(models::SignOutRequest request, Alive alive) {
    if (alive.expired()) co_return;
    auto signingOut = m_upkeep.organizations.signOut(std::move(request));
    auto failure = co_await utility::failureOf(std::move(signingOut));
    if (failure) {
        Log::e(utility::readableMessage(failure), failure);
        co_return;
    }
    if (alive.expired()) co_return;
    const auto current = m_appState.userSettings().currentRobotServerConnectionConfig;
    updateState([&current](AppViewModelState& next) {
        // Replaces the whole value, so no flag from the old connection survives. With no
        // connection left, both tabs go and the onboarding opens; with one left, the onboarding
        // stays down and the tabs follow that connection.
        next = AppViewModelState{.showRobotTabs = showsRobotTabs(current),
                                 .showPrintsTab = showsPrintsTab(current),
                                 .showingOnboarding = !current.has_value(),
                                 .checkedShowOnboardingAlertStateOnce = true};
    });
    m_appState.checkedShowOnboardingAlertStateOnce.setValue(true);
}

// A robot-server connection skips the onboarding, and so does another connection with an access
// code. One without a code, or no connection at all, shows it.
Awaitable<void> AppViewModel::decideOnboarding(Alive alive) {
    bool showOnboarding = true;
    const auto settings = co_await m_utilityService.getUserSettings();
    if (alive.expired()) co_return;
    const auto& config = settings.currentRobotServerConnectionConfig;
    if (config && upkeep::isRobotServerConfig(*config)) {
        showOnboarding = false;
        if (m_platform == config::Platform::iOS) {
            // The flags are set only after this delay and the emission, so on the first resume
            // onboardingPast() stays false until the permission request has gone out.
            co_await m_clock.sleepFor(m_options.localNetworkPermissionDelay);
            if (alive.expired()) co_return;
            co_await m_requestedLocalNetworkPermission.emit(false);
            if (alive.expired()) co_return;
        }
    } else if (config) {
        showOnboarding = !upkeep::hasAccessCode(*config);
    }
    updateState([showOnboarding](AppViewModelState& next) {
        next.showingOnboarding = showOnboarding;
        next.checkedShowOnboardingAlertStateOnce = true;
    });
    // Set after the view model's own state, so whoever reacts to the shared flag finds the
    // decision already made there.
    m_appState.checkedShowOnboardingAlertStateOnce.setValue(true);
}

}  // namespace tallyvane::views::app
