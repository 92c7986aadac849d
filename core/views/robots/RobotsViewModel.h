#pragma once
// The robots overview's view model: while the screen is resumed it asks the robot server for every robot
// once a second (a fetch, then the polling interval), hands each list to the state store and draws one card
// per robot; a pull asks once more. Failures become snackbar texts. Lifecycle calls, the cards' wait-location
// lines and their ticker run on the main executor; fetches run on the I/O executor.

#include "core/app/AppState.h"
#include "core/config/BuildConstants.h"
#include "core/resources/IStringTable.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/utility/Awaitable.h"
#include "core/utility/CancellableTimer.h"
#include "core/utility/CoroutineContextProvider.h"
#include "core/utility/EventStream.h"
#include "core/utility/IClock.h"
#include "core/utility/ObservableValue.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/robots/RobotsState.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tallyvane::views::robots {

struct RobotsViewModelOptions {
    // The pause after the end of each fetch of the polling loop.
    std::chrono::milliseconds pollingInterval{config::POLLING_INTERVAL};
    // The pause between a pull and its fetch.
    std::chrono::milliseconds refreshDelay{10};
    // How often a followed wait-location line is worked out again.
    std::chrono::milliseconds waitLocationPeriod{100};
};

class RobotsViewModel final : public ViewModelWithLifecycle {
public:
    using Options = RobotsViewModelOptions;
    using StateType = RobotsState;

    // The client, the state store and the string table outlive the view model, as the container's
    // singletons do.
    RobotsViewModel(robotlink::IMultiRobotComsClient& multiRobotComsService,
                    tallyvane::app::AppState& appState, const resources::IStringTable& strings,
                    utility::CoroutineContextProvider contexts, utility::IClock& clock, Options options = {});
    ~RobotsViewModel() override;

    const utility::ObservableValue<RobotsState>& state() const;
    // Readable error texts; a text emitted while nobody collects is lost.
    const utility::EventStream<std::string>& snackbarError() const;

    void onDestroy() override;
    void onPause() override;
    void onResume() override;

    // Fetches once after a short pause, whatever the polling loop does, then calls `onComplete` on the main
    // executor; a pause does not stop it.
    void onRefresh(std::function<void()> onComplete);
    // One fetch, only while the link is connected; its failures are reported, never passed on.
    utility::Awaitable<void> getRobots();
    void startPollDataTimer();
    void cancelPollDataTimer();
    void updateStateFromAppState();

    // A card on screen opened (`watching` true) or closed or went (false): while at least one open card
    // follows it, the robot's wait-location line is worked out and follows the clock. Each call with true
    // is matched by one with false; the open state itself stays with the card.
    void watchWaitLocation(const std::string& robotId, bool watching);
    // A tap elsewhere on a card asks for that robot's task queue (`navigateTo`); the screen navigates and
    // then calls onNavigationTaken(), which clears the request.
    void onRobotClicked(const std::string& robotId);
    void onNavigationTaken();

private:
    // Everything the background tasks touch; they share its ownership, so none of them outlives it.
    struct Core;
    void updateWaitLocationTicker();

    std::shared_ptr<Core> m_core;
    utility::CancellableTimer m_waitLocationTicker;
    bool m_resumed = false;
    utility::ObservableValue<std::uint64_t>::Subscription m_venueSubscription;
};

}  // namespace tallyvane::views::robots
