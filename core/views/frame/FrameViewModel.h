#pragma once
// The one frame state of the process: follows the printer, the network, the link and the user settings, and
// while full screen is on rewrites the clock text once a period. Lives on the main executor, for as long as
// the process; every screen's frame reads the same state.

#include "core/app/AppState.h"
#include "core/models/UserSettings.h"
#include "core/utility/CancellableTimer.h"
#include "core/utility/IClock.h"
#include "core/utility/MainExecutor.h"
#include "core/utility/ObservableValue.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/frame/FrameState.h"

#include <chrono>
#include <optional>

namespace tallyvane::views::frame {

struct FrameViewModelOptions {
    std::chrono::milliseconds clockPeriod{1000};
};

class FrameViewModel final : public ViewModelWithState<FrameState> {
public:
    using Options = FrameViewModelOptions;

    // `appState` and `clock` outlive the view model.
    FrameViewModel(tallyvane::app::AppState& appState, utility::MainExecutor main, utility::IClock& clock,
                   Options options = {});
    ~FrameViewModel() override;

    // A battery reading for the status row (DeviceBattery's publish), level in percent.
    void publishBattery(double batteryLevel, bool batteryCharging, bool hasBattery);
    // Takes the shown message away; the next one, if any, shows.
    void dismissMessage();

private:
    void onSettings(const models::UserSettings& settings);
    void onNetwork(tallyvane::app::NetworkConnection network);
    void updateBanners();
    void updateLink();
    void tick();

    tallyvane::app::AppState& m_appState;
    utility::IClock& m_clock;
    const Options m_options;
    utility::CancellableTimer m_clockTimer;

    // What the banners are derived from; both are followed, so either change shows at once.
    std::optional<tallyvane::app::NetworkConnection> m_network;
    std::optional<models::UserSettings> m_settings;
    models::ZorvClientConnectionStatusEnum m_link = models::ZorvClientConnectionStatusEnum::DISCONNECTED;
    models::LinkProblem m_linkProblem = models::LinkProblem::NONE;

    utility::ObservableValue<models::UserSettings>::Subscription m_settingsSubscription;
    utility::ObservableValue<tallyvane::app::NetworkConnection>::Subscription m_networkSubscription;
    utility::ObservableValue<models::PrinterConnectionStatus>::Subscription m_printerSubscription;
    utility::ObservableValue<models::ZorvClientConnectionStatusEnum>::Subscription m_linkSubscription;
    utility::ObservableValue<models::LinkProblem>::Subscription m_linkProblemSubscription;
    utility::ObservableValue<std::vector<tallyvane::app::UnshownMessage>>::Subscription
        m_messagesSubscription;
};

}  // namespace tallyvane::views::frame
