#include "core/entry/ProcessServices.h"

#include "core/config/BuildConstants.h"
#include "core/config/PlatformValues.h"
#include "core/logging/ReportsFolder.h"
#include "core/utility/ConsoleLogSink.h"

#include <chrono>
#include <thread>

namespace tallyvane::entry {

namespace {

remote::FirebaseUtils::TokenCache tokenCacheOf(app::AppState& appState) {
    return {[&appState] { return appState.firebasePushNotificationToken(); },
            [&appState](const std::string& token) { appState.setFirebasePushNotificationToken(token); }};
}

std::chrono::milliseconds epochNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
}

}  // namespace

ProcessServices::ProcessServices()
    : reportsFolder(logging::reportsDirectory()),
      crashReporter(reportsFolder),
      crashLog(reportsFolder),
      remoteConfig(platform::linux::LocalRemoteConfig::defaultFile()),
      firebaseUtils(remoteConfig, pushTokens, tokenCacheOf(appState),
                    {&config::DEFAULT_RC_VALUES, &config::setBUY_PRINTER_LINK}, &epochNow,
                    [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }),
      analyticsRecorder(reportsFolder),
      analyticsTracker(analyticsRecorder),
      startup(appState, crashReporter, crashLog, pushBridge, firebaseUtils, io.executor(),
              std::make_shared<utility::ConsoleLogSink>("app"),
              {[] { return config::platformValues(); }, [] { return config::USER_SENTRY_DSN(); }},
              {.fatalDumpFile = reportsFolder / kFatalDumpFile}),
      localNetworkPermission(io.executor()) {}

ProcessServices& processServices() {
    // Never destroyed: the I/O threads and the log sinks may still be at work while the process ends.
    static ProcessServices* const instance = new ProcessServices();
    return *instance;
}

}  // namespace tallyvane::entry
