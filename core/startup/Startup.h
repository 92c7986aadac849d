#pragma once
// The first thing the process runs: installs the log sinks, starts crash reporting, sets up the platform's
// services and the push listener, and loads the remote configuration in the background; also the push
// handlers, which hand the token and a tapped payload to the state store. setup() runs once, on the main
// thread; the handlers run on the push bridge's thread and only write the state store.

#include "core/app/AppState.h"
#include "core/config/PlatformValues.h"
#include "core/logging/CrashLog.h"
#include "core/logging/CrashReporting.h"
#include "core/remote/FirebaseUtils.h"
#include "core/startup/PushNotificationBridge.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/Log.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tallyvane::startup {

class Startup {
public:
    struct Identity {
        // The build's identity; reading it may throw a configuration error, which stops start-up.
        std::function<config::PlatformValues()> platformValues;
        // The crash-reporting ingestion address from the information file; may throw the same way.
        std::function<std::string()> sentryDsn;
    };

    struct Options {
        // Where a fatal signal leaves its stack for the next launch; empty: no handler is installed.
        std::filesystem::path fatalDumpFile;
    };

    Startup(app::AppState& appState, logging::ICrashReporter& crashReporter, logging::ICrashLog& crashLog,
            IPushNotificationBridge& pushBridge, remote::FirebaseUtils& firebaseUtils, utility::Executor io,
            std::shared_ptr<utility::LogSink> consoleSink, Identity identity, Options options);
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    // Catches nothing: a failing step (such as a missing information-file value) ends start-up there.
    void setup();
    void platformSpecificSetup();

    void handleNotificationToken(const std::string& token);
    void handleNotificationClick(const PushPayload& data);
    void handleNotificationPayload(const PushPayload& data);
    void handlePushNotification(const std::optional<std::string>& title,
                                const std::optional<std::string>& body);

    // The background load of the remote configuration that setup() launched.
    const utility::Job& remoteConfigurationJob() const { return m_remoteConfigurationJob; }

    // "Tallyvane-PROD-RELEASE".
    static std::string environmentText(const config::PlatformValues& values);
    // "Tallyvane@1.4.0 (57)".
    static std::string releaseText(const config::PlatformValues& values);
    static double tracesSampleRate(const config::PlatformValues& values);
    // "{organizationId=42, kind=print}".
    static std::string payloadText(const PushPayload& data);

private:
    app::AppState& m_appState;
    logging::ICrashReporter& m_crashReporter;
    logging::ICrashLog& m_crashLog;
    IPushNotificationBridge& m_pushBridge;
    remote::FirebaseUtils& m_firebaseUtils;
    std::shared_ptr<utility::LogSink> m_consoleSink;
    Identity m_identity;
    Options m_options;

    utility::CoroutineScope m_scope;
    utility::Job m_remoteConfigurationJob;
};

}  // namespace tallyvane::startup
