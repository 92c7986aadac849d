#pragma once
// The app's object graph. Every service is a process-long singleton under the one type callers know it by,
// built on its first request (with whatever it needs, first) and never before: constructing the root builds
// nothing. Every screen's view model is new on each request. Requests may come from any thread; a singleton
// is built at most once.

#include "core/app/AppState.h"
#include "core/cloud/IAuthGrpcService.h"
#include "core/cloud/IContactGrpcService.h"
#include "core/cloud/IPrintGrpcService.h"
#include "core/crypto/KeyStore.h"
#include "core/di/Lazy.h"
#include "core/http/Http.h"
#include "core/logging/CrashReporting.h"
#include "core/network/INetworkMonitor.h"
#include "core/platform/ButtonActions.h"
#include "core/platform/FileSaver.h"
#include "core/platform/IBatteryReader.h"
#include "core/platform/ICameraPermission.h"
#include "core/platform/IDesktopSettings.h"
#include "core/platform/INotificationPermission.h"
#include "core/platform/IUrlOpener.h"
#include "core/platform/ReorderHapticFeedback.h"
#include "core/printing/IPrinterBinderService.h"
#include "core/printing/IPrinterDriver.h"
#include "core/printing/IPrinterService.h"
#include "core/remote/FirebaseUtils.h"
#include "core/remote/GrpcUtility.h"
#include "core/remote/IAnalyticsEventSink.h"
#include "core/remote/IPushTokenProvider.h"
#include "core/resources/Resources.h"
#include "core/robotlink/IMdnsService.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/robotlink/IPollPendingTasksService.h"
#include "core/robotlink/IWebsocketClient.h"
#include "core/services/ILanguageRecognizer.h"
#include "core/services/ILocalNotifier.h"
#include "core/services/IMLService.h"
#include "core/services/ITranslator.h"
#include "core/services/IUtilityService.h"
#include "core/services/MLServiceHelper.h"
#include "core/services/TranslationHost.h"
#include "core/storage/AppStateUtilityService.h"
#include "core/storage/DataStoreRepository.h"
#include "core/storage/IOldPrintTaskDAO.h"
#include "core/storage/IOldPrintTaskRepository.h"
#include "core/storage/PreferenceFile.h"
#include "core/storage/RoomDB.h"
#include "core/update/AppStoreUpdateChecker.h"
#include "core/upkeep/LinkEventRelay.h"
#include "core/upkeep/OrganizationSwitcher.h"
#include "core/upkeep/PrintServiceKeeper.h"
#include "core/upkeep/PushTokenKeeper.h"
#include "core/upkeep/RemoteConfigRefresher.h"
#include "core/upkeep/RobotLinkSupervisor.h"
#include "core/utility/Awaitable.h"
#include "core/utility/IClock.h"
#include "core/utility/MainExecutor.h"
#include "core/utility/SystemClock.h"
#include "core/views/Routes.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/app/AppViewModel.h"
#include "core/views/battery/DeviceBattery.h"
#include "core/views/frame/FrameViewModel.h"
#include "core/views/print_preview/RecordingFetch.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace tallyvane::di {

class CompositionRoot {
public:
    // What only the platform's own code can build; the core does not link it. Each maker is called once, when
    // its product is first needed.
    struct PlatformParts {
        std::function<std::unique_ptr<network::INetworkMonitor>(utility::Executor io)> networkMonitor;
        // `strings` and `appState` outlive the driver.
        std::function<std::unique_ptr<printing::IPrinterDriver>(const resources::IStringTable& strings,
                                                                const app::AppState& appState)>
            printerDriver;
        std::function<std::unique_ptr<services::ITranslator>()> translator;
        std::function<std::unique_ptr<services::ILanguageRecognizer>()> languageRecognizer;
        std::function<std::unique_ptr<services::ILocalNotifier>(utility::Executor io)> localNotifier;
        // The device's region (or language) code, for the clock format of new settings.
        std::function<std::string()> locale;
        // The device's preferred language (en-US), the language guest texts are translated into.
        std::function<std::string()> deviceLanguage;
        // The desktop's opener of web links.
        std::function<std::unique_ptr<platform::IUrlOpener>(utility::Executor io)> urlOpener;
        // The desktop's own settings pages (language, notifications, network); none: it has none.
        std::function<std::unique_ptr<platform::IDesktopSettings>(utility::Executor io)> desktopSettings;
        // The device's battery for the status row; none: the row shows no reading.
        std::function<std::unique_ptr<platform::IBatteryReader>()> batteryReader;
        // Whether the camera may be used, asked on the main executor.
        std::function<std::unique_ptr<platform::ICameraPermission>()> cameraPermission;
        // Whether notifications may be shown; `clock` bounds each question.
        std::function<std::unique_ptr<platform::INotificationPermission>(utility::Executor io,
                                                                         utility::IClock& clock)>
            notificationPermission;
        // What the reorderable lists make the user feel during a drag.
        std::function<std::unique_ptr<platform::ReorderHapticFeedback>()> reorderHapticFeedback;
    };

    struct Settings {
        // Where view models and their timers run.
        utility::MainExecutor main;
        // The I/O dispatcher.
        utility::Executor io;
        // The process-wide state store (it exists before the root: start-up writes to it).
        app::AppState* appState = nullptr;
        // Where cloud-call failures are reported.
        remote::IAnalyticsEventSink* analytics = nullptr;
        // The process's crash reporter (it exists before the root: start-up reports through it).
        logging::ICrashReporter* crashReporter = nullptr;
        // The data folder of the preference file and the database, asked when they are first opened.
        std::function<std::filesystem::path()> dataFolder;
        std::filesystem::path keyFile = crypto::KeyStore::defaultKeyFile();
        // The text tables; none: the process-wide ones.
        resources::Resources* resources = nullptr;
        // The process's push-token source and remote-configuration helper (they exist before the root).
        remote::IPushTokenProvider* pushTokens = nullptr;
        remote::FirebaseUtils* firebaseUtils = nullptr;
        PlatformParts platform;
        utility::IClock* clock = &utility::SystemClock::instance();
    };

    // Throws std::invalid_argument when a required setting or platform part is missing.
    explicit CompositionRoot(Settings settings);
    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;

    // The platform-bound components.
    storage::PreferenceFile& preferenceFile();
    storage::RoomDB& roomDB();

    // The services.
    app::AppState& appState();
    crypto::KeyStore& keyStore();
    storage::DataStoreRepository& dataStoreRepository();
    storage::IOldPrintTaskDAO& oldPrintTaskDAO();
    storage::IOldPrintTaskRepository& oldPrintTaskRepository();
    robotlink::IMdnsService& mdnsService();
    robotlink::IWebsocketClient& websocketClient();
    storage::AppStateUtilityService& appStateUtilityService();
    remote::GrpcUtility& grpcUtility();
    resources::Resources& resources();
    services::IUtilityService& utilityService();
    robotlink::IMultiRobotComsClient& multiRobotComsClient();
    robotlink::IPollPendingTasksService& pollPendingTasksService();
    // The hand-off to the translation host; the host inside this process is started with it.
    services::MLServiceHelper& mlServiceHelper();
    services::IMLService& mlService();
    // The machine translator behind the translation host.
    services::ITranslator& translator();
    network::INetworkMonitor& networkMonitor();
    cloud::IPrintGrpcService& printGrpcService();
    cloud::IAuthGrpcService& authGrpcService();
    cloud::IContactGrpcService& contactGrpcService();
    printing::IPrinterBinderService& printerBinderService();
    printing::IPrinterService& printerService();
    // The screens' link and settings buttons.
    platform::ButtonActions& buttonActions();
    // Saves downloads under the data folder.
    platform::FileSaver& fileSaver();
    // Asks the store whether a newer version is listed (TALLYVANE_UPDATE_LOOKUP_URL, TALLYVANE_BUNDLE_ID).
    update::AppStoreUpdateChecker& updateChecker();
    // Probes, plays and downloads the call recordings of previewed prints; the player's private copies go
    // under the data folder's cache.
    views::print_preview::RecordingFetch& recordingFetch();

    // What the screens' permission flows and reorderable lists ask of the platform.
    platform::ICameraPermission& cameraPermission();
    platform::INotificationPermission& notificationPermission();
    // One request for the local-network permission, answered by its own call (this platform has no such
    // permission: always granted, at once).
    std::function<utility::Awaitable<bool>()> localNetworkPermission() const;
    platform::ReorderHapticFeedback& reorderHapticFeedback();

    // The upkeep the root screen starts and ends.
    upkeep::PushTokenKeeper& pushTokenKeeper();
    upkeep::RobotLinkSupervisor& robotLinkSupervisor();
    upkeep::LinkEventRelay& linkEventRelay();
    upkeep::RemoteConfigRefresher& remoteConfigRefresher();
    upkeep::PrintServiceKeeper& printServiceKeeper();
    upkeep::OrganizationSwitcher& organizationSwitcher();

    // The frame every screen is drawn in: one view model for the process, the same one on every call. The
    // battery is read into it while full screen is on.
    std::shared_ptr<views::frame::FrameViewModel> frameViewModel();

    // The screens' view models, a new one on every call.
    std::shared_ptr<views::app::AppViewModel> appViewModel();
    // The view model of the route's screen, built by its entry in the screen table (ViewModelTable.h); none
    // for a screen that has no entry in this build.
    std::shared_ptr<views::ViewModelWithLifecycle> viewModelFor(const views::Route& route);

    const Settings& settings() const { return m_settings; }

private:
    services::ILanguageRecognizer& languageRecognizer();
    services::ILocalNotifier& localNotifier();
    printing::IPrinterDriver& printerDriver();
    platform::IUrlOpener& urlOpener();
    http::Http& http();

    Settings m_settings;

    Lazy<storage::PreferenceFile> m_preferenceFile;
    Lazy<storage::RoomDB> m_roomDB;
    Lazy<crypto::KeyStore> m_keyStore;
    Lazy<storage::DataStoreRepository> m_dataStoreRepository;
    Lazy<storage::IOldPrintTaskRepository> m_oldPrintTaskRepository;
    Lazy<robotlink::IMdnsService> m_mdnsService;
    Lazy<robotlink::IWebsocketClient> m_websocketClient;
    Lazy<storage::AppStateUtilityService> m_appStateUtilityService;
    Lazy<remote::GrpcUtility> m_grpcUtility;
    Lazy<services::ITranslator> m_translator;
    Lazy<services::ILanguageRecognizer> m_languageRecognizer;
    Lazy<services::ILocalNotifier> m_localNotifier;
    Lazy<printing::IPrinterDriver> m_printerDriver;
    Lazy<services::IUtilityService> m_utilityService;
    Lazy<robotlink::IMultiRobotComsClient> m_multiRobotComsClient;
    Lazy<robotlink::IPollPendingTasksService> m_pollPendingTasksService;
    Lazy<services::MLServiceHelper> m_mlServiceHelper;
    Lazy<services::TranslationHost> m_translationHost;
    Lazy<services::IMLService> m_mlService;
    Lazy<network::INetworkMonitor> m_networkMonitor;
    Lazy<cloud::IPrintGrpcService> m_printGrpcService;
    Lazy<cloud::IAuthGrpcService> m_authGrpcService;
    Lazy<cloud::IContactGrpcService> m_contactGrpcService;
    Lazy<printing::IPrinterBinderService> m_printerBinderService;
    Lazy<printing::IPrinterService> m_printerService;
    Lazy<upkeep::PushTokenKeeper> m_pushTokenKeeper;
    Lazy<upkeep::RobotLinkSupervisor> m_robotLinkSupervisor;
    Lazy<upkeep::LinkEventRelay> m_linkEventRelay;
    Lazy<upkeep::RemoteConfigRefresher> m_remoteConfigRefresher;
    Lazy<upkeep::PrintServiceKeeper> m_printServiceKeeper;
    Lazy<upkeep::OrganizationSwitcher> m_organizationSwitcher;
    Lazy<platform::IUrlOpener> m_urlOpener;
    // Made with the button actions, which hold it.
    std::unique_ptr<platform::IDesktopSettings> m_desktopSettings;
    Lazy<platform::ButtonActions> m_buttonActions;
    Lazy<platform::FileSaver> m_fileSaver;
    Lazy<http::Http> m_http;
    Lazy<update::AppStoreUpdateChecker> m_updateChecker;
    Lazy<views::print_preview::RecordingFetch> m_recordingFetch;
    Lazy<platform::ICameraPermission> m_cameraPermission;
    Lazy<platform::INotificationPermission> m_notificationPermission;
    Lazy<platform::ReorderHapticFeedback> m_reorderHapticFeedback;
    // Shared: the frame's adapters hold it too.
    Lazy<std::shared_ptr<views::frame::FrameViewModel>> m_frameViewModel;
    // Made with the frame, in this order; the subscription goes first, then the poller, then its reader.
    std::unique_ptr<platform::IBatteryReader> m_batteryReader;
    std::unique_ptr<views::battery::DeviceBattery> m_deviceBattery;
    utility::ObservableValue<views::frame::FrameState>::Subscription m_batteryShown;
};

}  // namespace tallyvane::di
