/*
 * Holds the host's parts until the first processServices() call, which builds all the process's
 * objects from them under one mutex and keeps them for good. The constructor wires the objects to
 * each other by reference, so the order in which they are built matters.
 */
#include "core/entry/ProcessServices.h"

#include "core/config/BuildConstants.h"
#include "core/config/PlatformValues.h"
#include "core/logging/ReportsFolder.h"
#include "core/utility/ConsoleLogSink.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace tallyvane::entry {

namespace {

// Both lambdas keep a reference to appState, so it must outlive the cache's user; in
// ProcessServices it is declared before firebaseUtils and is therefore destroyed after it.
remote::FirebaseUtils::TokenCache tokenCacheOf(app::AppState& appState) {
    return {[&appState] { return appState.firebasePushNotificationToken(); },
            [&appState](const std::string& token) { appState.setFirebasePushNotificationToken(token); }};
}

// The product of a required maker of the host.
template <class Maker>
auto made(const Maker& maker, const char* name) {
    // An empty maker is caught before it is called, and a null product after; both give the same
    // message, such as "The host gave no push-token source".
    if (!maker) throw std::invalid_argument(std::string("The host gave no ") + name);
    auto product = maker();
    if (!product) throw std::invalid_argument(std::string("The host gave no ") + name);
    return product;
}

struct Instance {
    std::mutex mutex;
    std::optional<HostParts> hostParts;
    // Never destroyed: the I/O threads and the log sinks may still be at work while the process ends.
    ProcessServices* services = nullptr;
};

// The state is allocated and never deleted, so its mutex stays usable for threads still running
// while static objects are destroyed.
Instance& instance() {
    static Instance* const state = new Instance();
    return *state;
}

std::chrono::milliseconds epochNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
}

}  // namespace

// Members are built in the order the header declares them, not the order of this list. host must
// precede the two made() calls, their products must precede firebaseUtils, which dereferences
// them, and io and appState must precede startup. Moving a declaration can hand an unbuilt object
// to a constructor.
ProcessServices::ProcessServices(HostParts hostParts)
    : host(std::move(hostParts)),
      reportsFolder(logging::reportsDirectory()),
      crashReporter(reportsFolder),
      crashLog(reportsFolder),
      remoteConfig(made(host.remoteConfig, "remote configuration")),
      pushTokens(made(host.pushTokens, "push-token source")),
      firebaseUtils(*remoteConfig, *pushTokens, tokenCacheOf(appState),
                    {&config::DEFAULT_RC_VALUES, &config::setBUY_PRINTER_LINK}, &epochNow,
                    [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }),
      analyticsRecorder(reportsFolder),
      analyticsTracker(analyticsRecorder),
      startup(appState, crashReporter, crashLog, pushBridge, firebaseUtils, io.executor(),
              std::make_shared<utility::ConsoleLogSink>("app"),
              {[] { return config::platformValues(); }, [] { return config::USER_SENTRY_DSN(); }},
              {.fatalDumpFile = reportsFolder / kFatalDumpFile}) {}

void provideHostParts(HostParts hostParts) {
    Instance& state = instance();
    std::lock_guard lock(state.mutex);
    if (state.services) throw std::logic_error("The process's objects are already built");
    state.hostParts = std::move(hostParts);
}

ProcessServices& processServices() {
    Instance& state = instance();
    std::lock_guard lock(state.mutex);
    // The mutex stays held during the build, so threads arriving together wait and get the same
    // instance. Code run by the constructor, the host's makers included, must not call
    // processServices() on the same thread.
    if (!state.services) {
        if (!state.hostParts) throw std::logic_error("The host has not given its parts");
        // A failed build keeps the parts, so a later call may try again.
        state.services = new ProcessServices(*state.hostParts);
    }
    return *state.services;
}

}  // namespace tallyvane::entry
