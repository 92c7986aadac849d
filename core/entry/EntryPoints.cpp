/*
 * Forwards the host's calls to two process-wide holders. The start-up, push and VPN functions go
 * to processServices(), which builds its objects on first use, while the settings, link and
 * translation functions go through the root that initKoin creates and throw NotStarted until it
 * has succeeded. Container's mutex covers the root's creation and lookup, not the work done on it
 * afterwards.
 */
#include "core/entry/EntryPoints.h"

#include "core/entry/ProcessServices.h"
#include "core/utility/Log.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <future>
#include <memory>
#include <mutex>

namespace tallyvane::entry {

namespace {

struct Container {
    std::mutex mutex;
    // Never destroyed, like the services it holds.
    di::CompositionRoot* root = nullptr;
};

Container& container() {
    static Container instance;
    return instance;
}

}  // namespace

// Whichever of these calls comes first builds the process's objects, so it can also throw what
// that build throws.
void setup() {
    processServices().startup.setup();
}

void platformSpecificSetup() {
    processServices().startup.platformSpecificSetup();
}

void handleNotificationToken(const std::string& token) {
    processServices().startup.handleNotificationToken(token);
}

void handleNotificationClick(const startup::PushPayload& data) {
    processServices().startup.handleNotificationClick(data);
}

void handleNotificationPayload(const startup::PushPayload& data) {
    processServices().startup.handleNotificationPayload(data);
}

void handlePushNotification(const std::optional<std::string>& title, const std::optional<std::string>& body) {
    processServices().startup.handlePushNotification(title, body);
}

di::CompositionRoot& initKoin(const KoinConfig& koinConfig) {
    auto& state = container();
    std::lock_guard lock(state.mutex);
    if (state.root) throw AlreadyStarted();
    ProcessServices& process = processServices();
    // No main executor of its own: the host gives the one its event loop runs.
    di::CompositionRoot::Settings settings{.io = process.io.executor(),
                                           .appState = &process.appState,
                                           .analytics = &process.analyticsTracker,
                                           .crashReporter = &process.crashReporter,
                                           .dataFolder = process.host.dataFolder,
                                           .pushTokens = process.pushTokens.get(),
                                           .firebaseUtils = &process.firebaseUtils,
                                           .platform = process.host.platform,
                                           .clock = &process.clock};
    // Runs with the mutex held, so koinConfig must not call compositionRoot() or a function that
    // uses it: std::mutex is not recursive. If koinConfig or the root's constructor throws,
    // state.root is still null and initKoin may be called again.
    if (koinConfig) koinConfig(settings);
    state.root = new di::CompositionRoot(std::move(settings));
    return *state.root;
}

di::CompositionRoot& compositionRoot() {
    auto& state = container();
    std::lock_guard lock(state.mutex);
    if (!state.root) throw NotStarted();
    return *state.root;
}

models::UserSettings loadUserSettings() {
    di::CompositionRoot& root = compositionRoot();
    // The calling thread blocks until the coroutine ends, so this must not run on an I/O pool
    // thread, which the coroutine may need. A failed read is rethrown to the caller by get().
    return boost::asio::co_spawn(processServices().io.executor(), root.utilityService().getUserSettings(),
                                 boost::asio::use_future)
        .get();
}

bool closeRobotLink(std::chrono::milliseconds limit) {
    di::CompositionRoot& root = compositionRoot();
    // A close still under way when the wait gives up ends with the I/O pool.
    std::future<void> closed =
        boost::asio::co_spawn(processServices().io.executor(),
                              root.multiRobotComsClient().disconnectFromServer(), boost::asio::use_future);
    // With a limit of 2000 ms, a close that ends after 300 ms goes on at once, and one still
    // running at 2000 ms returns false. Unlike a future from std::async, this one does not block
    // in its destructor, so the return is immediate.
    if (closed.wait_for(limit) != std::future_status::ready) {
        utility::Log::w("The robot-server link did not close in time");
        return false;
    }
    // A ready future may hold an exception, which get() rethrows; it is logged and becomes false,
    // so a failed close does not interrupt the exit.
    try {
        closed.get();
    } catch (...) {
        utility::Log::e("Error closing the robot-server link", std::current_exception());
        return false;
    }
    return true;
}

utility::CommonFlow<services::TextToTranslate>& textToTranslate() {
    return compositionRoot().mlServiceHelper().textToTranslate();
}

void onTranslationSuccess(const services::TextToTranslate& translated) {
    compositionRoot().mlServiceHelper().onTranslationSuccess(translated);
}

void onTranslationFail(const std::string& id, std::exception_ptr error) {
    compositionRoot().mlServiceHelper().onTranslationFail(id, std::move(error));
}

void onVPNStatusChanged(bool enabled) {
    utility::Log::i(std::string("onVPNStatusChanged: ") + (enabled ? "true" : "false"));
    processServices().appState.vpnEnabled.setValue(enabled);
}

// Needs no composition root, only the host's parts, since processServices() throws without them.
bool isVPNEnabled() {
    return processServices().appState.vpnEnabled.value();
}

void setVpnEnabled(bool enabled) {
    processServices().appState.vpnEnabled.setValue(enabled);
}

}  // namespace tallyvane::entry
