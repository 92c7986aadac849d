#pragma once
// The objects that live for the whole process and exist before the composition root: the I/O dispatcher,
// the state store, the local crash reporting, crash log, analytics and push bridge, the remote
// configuration, and the start-up that sets them going. Built together on first use,
// from the parts the host gave, never released.

#include "core/analytics/FirebaseAnalyticsTracker.h"
#include "core/analytics/LocalAnalyticsRecorder.h"
#include "core/app/AppState.h"
#include "core/entry/HostParts.h"
#include "core/logging/LocalCrashLog.h"
#include "core/logging/LocalCrashReporter.h"
#include "core/remote/FirebaseUtils.h"
#include "core/startup/LocalPushBridge.h"
#include "core/startup/Startup.h"
#include "core/utility/IoPool.h"
#include "core/utility/SystemClock.h"

#include <filesystem>
#include <memory>

namespace tallyvane::entry {

struct ProcessServices {
    // Reads the reports folder from the environment and makes the host's remote configuration and push-token
    // source; throws when the app's folders cannot be known, std::invalid_argument when a part is missing.
    explicit ProcessServices(HostParts hostParts);

    static constexpr const char* kFatalDumpFile = "fatal-signal.dump";

    // What the composition root still takes from the host.
    const HostParts host;
    const std::filesystem::path reportsFolder;
    utility::IoPool io;
    // The services' clock: its timers live on the I/O pool's reactor, so a pause taken on the main executor
    // starts no timer thread of its own.
    utility::SystemClock clock{io.executor()};
    app::AppState appState;
    logging::LocalCrashReporter crashReporter;
    logging::LocalCrashLog crashLog;
    startup::LocalPushBridge pushBridge;
    const std::unique_ptr<remote::IRemoteConfig> remoteConfig;
    const std::unique_ptr<remote::IPushTokenProvider> pushTokens;
    remote::FirebaseUtils firebaseUtils;
    analytics::LocalAnalyticsRecorder analyticsRecorder;
    analytics::FirebaseAnalyticsTracker analyticsTracker;
    startup::Startup startup;
};

// Gives the process the host's parts; called once, before any entry point. Throws std::logic_error once the
// process's objects exist (they were built with the parts given before).
void provideHostParts(HostParts hostParts);

// The process's one instance, built on first use; throws std::logic_error before provideHostParts.
ProcessServices& processServices();

}  // namespace tallyvane::entry
