#pragma once
// The settings screen's view model: sets up a connection from a scanned or typed code (robot server by
// service name and password, or organization by access code), switches and deletes saved connections, keeps
// the time format and full-screen options, and leads the scan button through the local-network and camera
// permissions to the scanner. Operations are called on the main executor, and every state change runs there.
// The connection flow runs in a scope of its own that only onCancelConnect cancels: it shares ownership of
// what it writes, so it may finish after the view model is gone.

#include "core/app/AppState.h"
#include "core/cloud/IAuthGrpcService.h"
#include "core/config/Platform.h"
#include "core/logging/CrashReporting.h"
#include "core/models/RobotServerConnectionConfig.h"
#include "core/models/TimeFormat.h"
#include "core/models/ZorvClientConnectionStatusEnum.h"
#include "core/platform/ButtonActions.h"
#include "core/platform/ICameraPermission.h"
#include "core/platform/INotificationPermission.h"
#include "core/remote/IAnalyticsEventSink.h"
#include "core/resources/IStringTable.h"
#include "core/robotlink/IMdnsService.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/services/IUtilityService.h"
#include "core/utility/Awaitable.h"
#include "core/utility/EventStream.h"
#include "core/utility/IClock.h"
#include "core/utility/MainExecutor.h"
#include "core/utility/ObservableValue.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/settings/SettingsState.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace tallyvane::views::settings {

// The scanner component, as breadcrumbs and error reports name it.
inline constexpr std::string_view kQrScannerName = "ZXing-C++";

struct SettingsViewModelOptions {
    // After leaving the current robot server, before the first attempt to reach the new one.
    std::chrono::milliseconds disconnectPause{2000};
    // How long one attempt to reach the robot server may take.
    std::chrono::milliseconds connectTimeout{10000};
    // Between the first failed attempt and the second.
    std::chrono::milliseconds retryDelay{2000};
    // The web site of the environment; the account page lies under it.
    std::string webBaseAddress;
};

class SettingsViewModel final : public ViewModelWithLifecycle {
public:
    using Options = SettingsViewModelOptions;
    using StateType = SettingsState;

    // What the view model works with; all of it outlives the view model (and its connection flow), as the
    // container's singletons do.
    struct Services {
        robotlink::IMultiRobotComsClient& multiRobotComsClient;
        services::IUtilityService& utilityService;
        robotlink::IMdnsService& mdnsService;
        cloud::IAuthGrpcService& authService;
        tallyvane::app::AppState& appState;
        const resources::IStringTable& strings;
        remote::IAnalyticsEventSink& analytics;
        logging::ICrashReporter& crashReporter;
        const platform::ICameraPermission& cameraPermission;
        platform::INotificationPermission& notificationPermission;
        platform::ButtonActions& buttonActions;
        // The process-wide switch that lets the root view model connect to the robot server by itself.
        std::atomic<bool>& zorvAllowClientToReconnectToServer;
    };

    // Registers its two listeners with the robot-server client and reads the saved connections.
    SettingsViewModel(Services services, utility::MainExecutor main, utility::IClock& clock,
                      config::Platform platform = config::Platform::Linux, Options options = {});
    ~SettingsViewModel() override;

    const utility::ObservableValue<SettingsState>& state() const;
    // Texts for the toast. Each emission waits until the screen took it, and is lost while nobody collects.
    const utility::EventStream<std::string>& snackbarError() const;
    // Texts for the information toast (what to do where the desktop has no page to open), as above.
    const utility::EventStream<std::string>& snackbarInfo() const;
    // Requests to run a permission flow; the screen calls back the matching ...Granted operation.
    const utility::EventStream<bool>& requestedLocalNetworkPermission() const;
    const utility::EventStream<bool>& requestedCameraPermission() const;
    const utility::EventStream<bool>& requestedNotificationPermission() const;

    // Refreshes the saved connections, the link status and the VPN warning; the notification switch follows
    // once the platform has answered. The VPN warning also follows every later VPN report.
    void onResume() override;
    // Leaves the client's listeners and lets the root view model reconnect again; a running connection flow
    // goes on to its end.
    void onDestroy() override;

    // The scanner overlay.
    void onQrScannerViewFinished(const std::string& qrText);
    void onQrScannerViewDismissed();
    void onQrScannerViewFailure(const std::string& error);

    // The connection dialogs.
    void onCancelConnect();
    void onDismissAlerts();

    // The robot-server client's listeners (also callable directly on the main executor).
    void onClientConnectionStatus(models::ZorvClientConnectionStatusEnum status);
    void onError(const std::exception_ptr& error);

    // The whole connection flow for one code; ends when the flow has. onQrScannerViewFinished runs it in the
    // connection scope.
    utility::Awaitable<void> connectToRobotServer(std::string qrText);
    // Copies the saved connections and the current one from the state store into the state.
    void refreshConnectionConfigs();

    // Options.
    void onTimeFormatSelected(models::TimeFormat timeFormat);
    void onFullScreen(bool fullScreen);

    // Saved connections.
    void onConnectionConfigSelected(const models::RobotServerConnectionConfig& config);
    void onRequestDeleteConnectionConfig(const models::RobotServerConnectionConfig& config);
    void onDismissDeleteConnectionConfig();
    void onConfirmDeleteConnectionConfig();

    // The way from the scan button to the open scanner.
    void onScanClientIp();
    void onRetry();
    void onLocalNetworkPermissionGranted();
    void onCameraPermissionGranted();

    // The notification switch. Its way to the settings opens the desktop's notifications page, or, where
    // there is none, tells on the information toast where notifications are turned on and off.
    void onReceiveNotificationsChanged(bool enable);
    void onNotificationPermissionGranted();

    // The screen's ways out of the app; they change no state. Each is offered only where the state says so.
    // The account page: the web base address followed by "/app/home".
    void openManageAccount();
    void openVPNSettings();
    void openAppLanguageSettings();

private:
    // Everything the background work touches; each task shares its ownership.
    struct Core;
    void removeListeners();

    std::shared_ptr<Core> m_core;
    robotlink::IMultiRobotComsClient::ConnectionStatusListener m_statusListener;
    robotlink::IMultiRobotComsClient::ClientErrorListener m_errorListener;
    utility::ObservableValue<bool>::Subscription m_vpnSubscription;
    // Held by the listeners: a call they queued before the view model went away must leave it alone.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

}  // namespace tallyvane::views::settings
