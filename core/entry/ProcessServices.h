#pragma once
// The objects that live for the whole process and exist before the composition root: the I/O dispatcher,
// the state store, the local crash reporting, crash log, analytics and push bridge, the remote
// configuration, the local-network probe, and the start-up that sets them going. Built together on first use, never released.

#include "core/analytics/FirebaseAnalyticsTracker.h"
#include "core/analytics/LocalAnalyticsRecorder.h"
#include "core/app/AppState.h"
#include "core/entry/LocalNetworkPermissionHelper.h"
#include "core/logging/LocalCrashLog.h"
#include "core/logging/LocalCrashReporter.h"
#include "core/remote/FirebaseUtils.h"
#include "core/startup/LocalPushBridge.h"
#include "core/startup/Startup.h"
#include "core/utility/IoPool.h"
#include "platform/linux/LocalRemoteConfig.h"
#include "platform/linux/NoPushTokenProvider.h"

#include <filesystem>

namespace tallyvane::entry {

struct ProcessServices {
    // Reads the reports folder and the remote-configuration file from the environment; throws when the
    // app's folders cannot be known.
    ProcessServices();

    static constexpr const char* kFatalDumpFile = "fatal-signal.dump";

    const std::filesystem::path reportsFolder;
    utility::IoPool io;
    app::AppState appState;
    logging::LocalCrashReporter crashReporter;
    logging::LocalCrashLog crashLog;
    startup::LocalPushBridge pushBridge;
    platform::linux::LocalRemoteConfig remoteConfig;
    platform::linux::NoPushTokenProvider pushTokens;
    remote::FirebaseUtils firebaseUtils;
    analytics::LocalAnalyticsRecorder analyticsRecorder;
    analytics::FirebaseAnalyticsTracker analyticsTracker;
    startup::Startup startup;
    LocalNetworkPermissionHelper localNetworkPermission;
};

// The process's one instance.
ProcessServices& processServices();

}  // namespace tallyvane::entry
