/*
 * Builds the program's long-lived objects on demand and wires them together. Most accessors fill a
 * slot on their first call and return the same object afterwards; the maker calls the accessors of
 * whatever it needs, so asking for one object builds its dependencies first. That graph has to
 * stay free of cycles, because a cycle would call back into a slot that is still being built.
 * Executors, clock, state store and platform factories come from the settings, which the
 * constructor checks once so that the accessors can use them without testing.
 */
#include "core/di/CompositionRoot.h"

#include "core/config/BuildConstants.h"
#include "core/config/PlatformValues.h"
#include "core/di/CloudClientsPlugin.h"
#include "core/di/DeferredAuthGrpcService.h"
#include "core/di/DeferredContactGrpcService.h"
#include "core/di/DeferredPrintGrpcService.h"
#include "core/di/ViewModelTable.h"
#include "core/printing/PrinterBinderService.h"
#include "core/printing/PrinterService.h"
#include "core/printing_text/TimeText.h"
#include "core/robotlink/MdnsService.h"
#include "core/robotlink/MultiRobotComsClient.h"
#include "core/robotlink/PollPendingTasksService.h"
#include "core/robotlink/WebsocketClient.h"
#include "core/services/MLService.h"
#include "core/services/UtilityService.h"
#include "core/storage/DatastoreAppSettings.h"
#include "core/storage/OldPrintTaskRepository.h"
#include "core/utility/Log.h"
#include "core/utility/PrivateFiles.h"
#include "core/views/app/AppViewModelFlags.h"
#include "core/views/permissions/PermissionFlows.h"

#include <stdexcept>

namespace tallyvane::di {

namespace {

// Calls the given function for the path, then makes the folder or narrows it, so a caller can put
// a file in it straight away. A failure to do so reaches whoever asked for the object.
std::filesystem::path madeFolder(const std::function<std::filesystem::path()>& dataFolder) {
    // Private to the user, also when an older release (or the user) left it open to others.
    std::filesystem::path folder = dataFolder();
    utility::makePrivateFolder(folder);
    return folder;
}

}  // namespace

// Builds nothing; it only stores the settings and refuses a set with a required part missing, so a
// wiring mistake shows at start and not at some later first use. The resources, batteryReader and
// desktopSettings settings are not checked, because the accessors that use them cope with their
// absence.
CompositionRoot::CompositionRoot(Settings settings) : m_settings(std::move(settings)) {
    if (!m_settings.main) throw std::invalid_argument("The composition root needs the main executor");
    if (!m_settings.io) throw std::invalid_argument("The composition root needs the I/O executor");
    if (!m_settings.appState) throw std::invalid_argument("The composition root needs the state store");
    if (!m_settings.analytics)
        throw std::invalid_argument("The composition root needs the analytics tracker");
    if (!m_settings.crashReporter)
        throw std::invalid_argument("The composition root needs the crash reporter");
    if (!m_settings.dataFolder) throw std::invalid_argument("The composition root needs the data folder");
    if (!m_settings.pushTokens)
        throw std::invalid_argument("The composition root needs the push-token source");
    if (!m_settings.firebaseUtils)
        throw std::invalid_argument("The composition root needs the remote-configuration helper");
    if (!m_settings.clock) throw std::invalid_argument("The composition root needs a clock");
    const PlatformParts& platform = m_settings.platform;
    // Tests that each factory or source is present without calling it; the platform objects are
    // made by their accessors.
    if (!platform.networkMonitor || !platform.printerDriver || !platform.translator ||
        !platform.languageRecognizer || !platform.localNotifier || !platform.locale ||
        !platform.deviceLanguage || !platform.urlOpener || !platform.cameraPermission ||
        !platform.notificationPermission || !platform.reorderHapticFeedback)
        throw std::invalid_argument("The composition root needs every platform part");
}

storage::PreferenceFile& CompositionRoot::preferenceFile() {
    return m_preferenceFile.get([this] {
        // The file gets a function for its path instead of the path itself, so the data folder is
        // made when that function runs and not when this object is built. The folder source is
        // copied into the function, which therefore needs nothing from the root.
        return std::make_unique<storage::PreferenceFile>([dataFolder = m_settings.dataFolder] {
            return madeFolder(dataFolder) / storage::DatastoreAppSettings::kFileName;
        });
    });
}

app::AppState& CompositionRoot::appState() {
    return *m_settings.appState;
}

crypto::KeyStore& CompositionRoot::keyStore() {
    // Building the store only records the path. The key file is first touched when
    // getOrCreateAESKey() is called.
    return m_keyStore.get([this] { return std::make_unique<crypto::KeyStore>(m_settings.keyFile); });
}

storage::DataStoreRepository& CompositionRoot::dataStoreRepository() {
    return m_dataStoreRepository.get([this] {
        auto& dataStore = preferenceFile();
        auto& keys = keyStore();
        return std::make_unique<storage::DataStoreRepository>(dataStore, keys, m_settings.io);
    });
}

storage::RoomDB& CompositionRoot::roomDB() {
    return m_roomDB.get([this] {
        // The folder is made (and narrowed) now; the file is opened by the first statement.
        return std::make_unique<storage::RoomDB>(madeFolder(m_settings.dataFolder) /
                                                 (std::string(config::VELMORA_DB) + ".db"));
    });
}

storage::IOldPrintTaskDAO& CompositionRoot::oldPrintTaskDAO() {
    // Has no slot of its own: the DAO is taken from the database object, so asking for it builds
    // that object if need be.
    return roomDB().oldPrintTaskDAO();
}

storage::IOldPrintTaskRepository& CompositionRoot::oldPrintTaskRepository() {
    // The lambda names the interface as its return type, so the pointer to the concrete class is
    // converted there. The same form is used wherever a slot is filled through an interface.
    return m_oldPrintTaskRepository.get([this]() -> std::unique_ptr<storage::IOldPrintTaskRepository> {
        return std::make_unique<storage::OldPrintTaskRepository>(oldPrintTaskDAO(), m_settings.io);
    });
}

robotlink::IMdnsService& CompositionRoot::mdnsService() {
    return m_mdnsService.get([this]() -> std::unique_ptr<robotlink::IMdnsService> {
        return std::make_unique<robotlink::MdnsService>(appState());
    });
}

robotlink::IWebsocketClient& CompositionRoot::websocketClient() {
    return m_websocketClient.get([this]() -> std::unique_ptr<robotlink::IWebsocketClient> {
        // The client gets the state store's own requestToSignOut, not a separate flag.
        return std::make_unique<robotlink::WebsocketClient>(mdnsService(), appState().requestToSignOut);
    });
}

storage::AppStateUtilityService& CompositionRoot::appStateUtilityService() {
    return m_appStateUtilityService.get(
        [this] { return std::make_unique<storage::AppStateUtilityService>(oldPrintTaskRepository()); });
}

remote::GrpcUtility& CompositionRoot::grpcUtility() {
    return m_grpcUtility.get([this] { return std::make_unique<remote::GrpcUtility>(*m_settings.analytics); });
}

resources::Resources& CompositionRoot::resources() {
    // Chosen anew on each call, while an object built with the result got whichever applied at the
    // time it was built.
    return m_settings.resources ? *m_settings.resources : resources::Resources::current();
}

services::ITranslator& CompositionRoot::translator() {
    // The platform's factory runs inside the slot, so the services that ask for a translator share
    // one.
    return m_translator.get([this] { return m_settings.platform.translator(); });
}

services::ILanguageRecognizer& CompositionRoot::languageRecognizer() {
    return m_languageRecognizer.get([this] { return m_settings.platform.languageRecognizer(); });
}

services::ILocalNotifier& CompositionRoot::localNotifier() {
    return m_localNotifier.get([this] { return m_settings.platform.localNotifier(m_settings.io); });
}

printing::IPrinterDriver& CompositionRoot::printerDriver() {
    return m_printerDriver.get([this] { return m_settings.platform.printerDriver(resources(), appState()); });
}

services::IUtilityService& CompositionRoot::utilityService() {
    return m_utilityService.get([this]() -> std::unique_ptr<services::IUtilityService> {
        // Brings the preference store, the key store object and the print-task repository with it,
        // so whatever asks for this service builds the storage layer too.
        return std::make_unique<services::UtilityService>(
            dataStoreRepository(), oldPrintTaskRepository(), appState(), localNotifier(),
            m_settings.platform.locale, m_settings.io, *m_settings.clock);
    });
}

robotlink::IMultiRobotComsClient& CompositionRoot::multiRobotComsClient() {
    return m_multiRobotComsClient.get([this]() -> std::unique_ptr<robotlink::IMultiRobotComsClient> {
        return std::make_unique<robotlink::MultiRobotComsClient>(
            dataStoreRepository(), mdnsService(), websocketClient(), *m_settings.pushTokens, resources(),
            m_settings.io, *m_settings.clock);
    });
}

robotlink::IPollPendingTasksService& CompositionRoot::pollPendingTasksService() {
    return m_pollPendingTasksService.get([this]() -> std::unique_ptr<robotlink::IPollPendingTasksService> {
        return std::make_unique<robotlink::PollPendingTasksService>(
            multiRobotComsClient(), appState(), resources(), m_settings.io, *m_settings.clock);
    });
}

services::MLServiceHelper& CompositionRoot::mlServiceHelper() {
    // The helper's slot is filled first and its reference passed on, since the host's maker cannot
    // call mlServiceHelper() without coming back to the slot it is filling. On later calls both
    // slots are already full and the helper is simply returned.
    services::MLServiceHelper& helper = m_mlServiceHelper.get(
        [this] { return std::make_unique<services::MLServiceHelper>(m_settings.main); });
    // The host inside this process answers the helper's requests, so it starts together with the helper.
    m_translationHost.get([this, &helper] {
        auto host = std::make_unique<services::TranslationHost>(
            helper, translator(), m_settings.platform.deviceLanguage, m_settings.io);
        // Started before the helper is handed out, so a caller does not hold a helper whose host
        // has yet to start.
        host->start();
        return host;
    });
    return helper;
}

services::IMLService& CompositionRoot::mlService() {
    return m_mlService.get([this]() -> std::unique_ptr<services::IMLService> {
        services::ITranslator& backEnd = translator();
        // Availability is passed as a function that asks the translator each time it is called, so
        // a change after this service was built is still seen. The captured reference relies on
        // the translator's slot outliving the service.
        return std::make_unique<services::MLService>(
            mlServiceHelper(), languageRecognizer(), [&backEnd] { return backEnd.isAvailable(); },
            *m_settings.clock);
    });
}

network::INetworkMonitor& CompositionRoot::networkMonitor() {
    // The monitor's factory gets the I/O executor and runs inside the slot.
    return m_networkMonitor.get([this] { return m_settings.platform.networkMonitor(m_settings.io); });
}

// The cloud clients' collaborators are built now, the clients themselves (and gRPC) on their first call.
cloud::IPrintGrpcService& CompositionRoot::printGrpcService() {
    return m_printGrpcService.get([this]() -> std::unique_ptr<cloud::IPrintGrpcService> {
        // The captures are evaluated here, so the collaborators exist before the wrapper does, and
        // the later call needs only these references and not the root. The executor is captured by
        // value, the rest by reference, so those objects must outlive the wrapper.
        return std::make_unique<DeferredPrintGrpcService>(
            [&settingsStore = utilityService(), &oldPrintTasks = oldPrintTaskRepository(),
             &appStateUtility = appStateUtilityService(), &dataStore = dataStoreRepository(),
             &state = appState(), &analytics = *m_settings.analytics, &strings = resources(),
             io = m_settings.io, &clock = *m_settings.clock] {
                // The plugin is looked up when this function runs. If it cannot be opened, the
                // std::runtime_error comes out of that first use and not out of
                // printGrpcService().
                return cloudClientFactory().print(settingsStore, oldPrintTasks, appStateUtility, dataStore,
                                                  state, analytics, strings, io, clock);
            });
    });
}

cloud::IAuthGrpcService& CompositionRoot::authGrpcService() {
    return m_authGrpcService.get([this]() -> std::unique_ptr<cloud::IAuthGrpcService> {
        // Needs neither the settings service nor the repositories, so building this wrapper does
        // not build the storage layer.
        return std::make_unique<DeferredAuthGrpcService>(
            [&state = appState(), &analytics = *m_settings.analytics, &strings = resources(),
             io = m_settings.io, &clock = *m_settings.clock] {
                return cloudClientFactory().auth(state, analytics, strings, io, clock);
            });
    });
}

cloud::IContactGrpcService& CompositionRoot::contactGrpcService() {
    return m_contactGrpcService.get([this]() -> std::unique_ptr<cloud::IContactGrpcService> {
        // Unlike the sign-in wrapper above it captures utilityService(), so the storage objects
        // behind that service are built along with it.
        return std::make_unique<DeferredContactGrpcService>(
            [&settingsStore = utilityService(), &state = appState(), &analytics = *m_settings.analytics,
             &strings = resources(), io = m_settings.io, &clock = *m_settings.clock] {
                return cloudClientFactory().contact(settingsStore, state, analytics, strings, io, clock);
            });
    });
}

printing::IPrinterBinderService& CompositionRoot::printerBinderService() {
    return m_printerBinderService.get([this]() -> std::unique_ptr<printing::IPrinterBinderService> {
        return std::make_unique<printing::PrinterBinderService>(printerDriver(), m_settings.io,
                                                                *m_settings.clock);
    });
}

printing::IPrinterService& CompositionRoot::printerService() {
    return m_printerService.get([this]() -> std::unique_ptr<printing::IPrinterService> {
        // Among the widest makers here: it pulls in storage, the printer driver's binder, the
        // print wrapper and the robot client. The isPaused flag comes from the same companion()
        // flags that appViewModel() passes to the view model, so both sides refer to one pause
        // state.
        return std::make_unique<printing::PrinterService>(
            oldPrintTaskRepository(), utilityService(), printerBinderService(), printGrpcService(),
            multiRobotComsClient(), dataStoreRepository(), appState(), resources(),
            views::app::AppViewModelFlags::companion().isPaused, m_settings.io, *m_settings.clock);
    });
}

upkeep::PushTokenKeeper& CompositionRoot::pushTokenKeeper() {
    return m_pushTokenKeeper.get([this] {
        // Depends on the contact wrapper, not on the plugin behind it, so building the keeper does
        // not by itself load the cloud clients.
        return std::make_unique<upkeep::PushTokenKeeper>(
            utilityService(), *m_settings.firebaseUtils, contactGrpcService(), dataStoreRepository(),
            utility::CoroutineContextProvider{m_settings.main, m_settings.io}, *m_settings.clock);
    });
}

upkeep::RobotLinkSupervisor& CompositionRoot::robotLinkSupervisor() {
    return m_robotLinkSupervisor.get([this] {
        // Shares pushTokenKeeper() with appViewModel(), so the supervisor and the view model work
        // with one keeper. The reconnect flag is likewise taken from the common companion() flags.
        return std::make_unique<upkeep::RobotLinkSupervisor>(
            utilityService(), multiRobotComsClient(), mdnsService(), authGrpcService(), contactGrpcService(),
            printGrpcService(), appState(), pushTokenKeeper(),
            views::app::AppViewModelFlags::companion().zorvAllowClientToReconnectToServer, m_settings.main,
            *m_settings.clock);
    });
}

upkeep::LinkEventRelay& CompositionRoot::linkEventRelay() {
    return m_linkEventRelay.get([this] {
        return std::make_unique<upkeep::LinkEventRelay>(multiRobotComsClient(), networkMonitor(),
                                                        utilityService(), appState(), m_settings.main);
    });
}

upkeep::RemoteConfigRefresher& CompositionRoot::remoteConfigRefresher() {
    return m_remoteConfigRefresher.get([this] {
        // Takes just settings and executors, so it can be built without storage, the robot link or
        // the cloud wrappers.
        return std::make_unique<upkeep::RemoteConfigRefresher>(
            *m_settings.firebaseUtils, utility::CoroutineContextProvider{m_settings.main, m_settings.io},
            *m_settings.clock);
    });
}

upkeep::PrintServiceKeeper& CompositionRoot::printServiceKeeper() {
    return m_printServiceKeeper.get([this] {
        return std::make_unique<upkeep::PrintServiceKeeper>(printerService(), appState(), m_settings.main);
    });
}

upkeep::OrganizationSwitcher& CompositionRoot::organizationSwitcher() {
    return m_organizationSwitcher.get([this] {
        return std::make_unique<upkeep::OrganizationSwitcher>(utilityService(), multiRobotComsClient(),
                                                              appState(), resources(), m_settings.main,
                                                              *m_settings.clock);
    });
}

std::shared_ptr<views::frame::FrameViewModel> CompositionRoot::frameViewModel() {
    // The slot stores a std::shared_ptr inside the std::unique_ptr that makers return. Each call
    // copies that shared pointer, so callers share one frame view model, unlike appViewModel(),
    // which makes a new one.
    return m_frameViewModel.get([this] {
        auto frame =
            std::make_shared<views::frame::FrameViewModel>(appState(), m_settings.main, *m_settings.clock);
        // The battery reader is an optional platform part. Without it the three battery members
        // stay unset and the frame works without battery values.
        if (m_settings.platform.batteryReader) {
            // The pill shows only in full screen, so the battery is read only then.
            m_batteryReader = m_settings.platform.batteryReader();
            // The reader is stored in its member first because the battery object keeps working
            // with it through the reference passed here.
            m_deviceBattery = std::make_unique<views::battery::DeviceBattery>(
                *m_batteryReader, m_settings.io, m_settings.main, *m_settings.clock,
                [weak = std::weak_ptr(frame)](double level, bool charging, bool hasBattery) {
                    if (auto shown = weak.lock()) shown->publishBattery(level, charging, hasBattery);
                });
            // Passes each change of fullScreen on to the battery: entering full screen calls
            // setShown(true), leaving it setShown(false). The callback holds a raw pointer, so
            // m_deviceBattery must outlive the subscription kept in m_batteryShown.
            m_batteryShown = frame->state().subscribe(
                m_settings.main, [battery = m_deviceBattery.get()](const views::frame::FrameState& state) {
                    battery->setShown(state.fullScreen);
                });
        }
        return std::make_unique<std::shared_ptr<views::frame::FrameViewModel>>(std::move(frame));
    });
}

std::shared_ptr<views::app::AppViewModel> CompositionRoot::appViewModel() {
    // A new view model on each call, with no slot. The upkeep objects and services it is given do
    // come from slots, so a second view model would work with the same ones as the first.
    return std::make_shared<views::app::AppViewModel>(
        views::app::AppViewModel::Upkeep{.robotLink = robotLinkSupervisor(),
                                         .linkEvents = linkEventRelay(),
                                         .pushToken = pushTokenKeeper(),
                                         .remoteConfig = remoteConfigRefresher(),
                                         .printService = printServiceKeeper(),
                                         .organizations = organizationSwitcher()},
        utilityService(), appState(), views::app::AppViewModelFlags::companion(), m_settings.main,
        *m_settings.clock);
}

std::shared_ptr<views::ViewModelWithLifecycle> CompositionRoot::viewModelFor(const views::Route& route) {
    // Compares the route's index with the destination of each table entry and lets the first match
    // build the view model from the whole route, arguments included. A route with no entry gives
    // nullptr, which callers have to expect.
    for (const ViewModelEntry& entry : viewModelTable())
        if (entry.destination == route.index()) return entry.make(*this, route);
    return nullptr;
}

platform::IUrlOpener& CompositionRoot::urlOpener() {
    return m_urlOpener.get([this] { return m_settings.platform.urlOpener(m_settings.io); });
}

platform::ButtonActions& CompositionRoot::buttonActions() {
    return m_buttonActions.get([this] {
        // The Linux desktop has no page of one app's settings; it may have pages of its own.
        if (m_settings.platform.desktopSettings)
            m_desktopSettings = m_settings.platform.desktopSettings(m_settings.io);
        return std::make_unique<platform::ButtonActions>(
            urlOpener(), platform::ButtonActions::Options{.desktopSettings = m_desktopSettings.get()});
    });
}

platform::FileSaver& CompositionRoot::fileSaver() {
    // The data folder is made at this point, not at the first save, so a folder that cannot be
    // made fails here.
    return m_fileSaver.get(
        [this] { return std::make_unique<platform::FileSaver>(madeFolder(m_settings.dataFolder)); });
}

http::Http& CompositionRoot::http() {
    // One client for the whole root: the update checker and the recording fetcher both use it.
    return m_http.get([] { return std::make_unique<http::Http>(); });
}

update::AppStoreUpdateChecker& CompositionRoot::updateChecker() {
    return m_updateChecker.get([this] {
        auto& client = http();
        // Without the app's information file the installed version is unknown; the checker then reports
        // that on each check rather than the root failing to build it.
        std::optional<std::string> version;
        // A failure to read the version is logged and leaves the optional empty instead of leaving
        // the maker, so the checker is still built and the slot filled.
        try {
            version = config::platformValues().versionName;
        } catch (const std::exception&) {
            utility::Log::w("The installed version is unknown, so updates cannot be checked",
                            std::current_exception());
        }
        return std::make_unique<update::AppStoreUpdateChecker>(
            client, resources(), update::AppStoreUpdateChecker::Options::fromEnvironment(std::move(version)));
    });
}

views::print_preview::RecordingFetch& CompositionRoot::recordingFetch() {
    return m_recordingFetch.get([this] {
        // Saved recordings are named after the app; without the app's information file its build is
        // unknown and the plain name stands.
        std::string appName = "Tallyvane";
        // Falls back in the same way as the update checker: appName keeps its plain value when the
        // call throws, and the fetcher is built regardless.
        try {
            appName = config::getAppName();
        } catch (const std::exception&) {
            utility::Log::w("The app's build is unknown, so recordings are saved under the plain name",
                            std::current_exception());
        }
        return std::make_unique<views::print_preview::RecordingFetch>(
            http(), fileSaver(), resources(), std::move(appName), printing_text::currentTimeZone,
            views::print_preview::RecordingFetch::Options{
                .playbackFolder = madeFolder(m_settings.dataFolder) / "cache" / "recordings"});
    });
}

platform::ICameraPermission& CompositionRoot::cameraPermission() {
    return m_cameraPermission.get([this] { return m_settings.platform.cameraPermission(); });
}

platform::INotificationPermission& CompositionRoot::notificationPermission() {
    return m_notificationPermission.get(
        [this] { return m_settings.platform.notificationPermission(m_settings.io, *m_settings.clock); });
}

std::function<utility::Awaitable<bool>()> CompositionRoot::localNetworkPermission() const {
    // A plain function that needs nothing from the root, which is why this accessor is const and
    // fills no slot.
    return &views::permissions::requestLocalNetworkPermission;
}

platform::ReorderHapticFeedback& CompositionRoot::reorderHapticFeedback() {
    // The factory is called without a test, as the constructor has already refused settings that
    // lack it.
    return m_reorderHapticFeedback.get([this] { return m_settings.platform.reorderHapticFeedback(); });
}

}  // namespace tallyvane::di
