/*
 * Brings up logging, crash reporting, push notifications and remote configuration in a fixed
 * order, then stays the target of the push callbacks. setup() adds the log sinks, starts the crash
 * reporter, reports a crash left by the previous run, and runs the platform step before it
 * registers the listener. Push events come in through PushListener to the handle methods, which
 * log them and, for tokens and clicks, also update the app state.
 */
#include "core/startup/Startup.h"

#include "core/logging/CrashlyticsNapierAntilog.h"
#include "core/logging/FatalSignalHandler.h"
#include "core/logging/SentryNapierAntilog.h"

namespace tallyvane::startup {

using utility::Log;
using utility::LogLevel;

namespace {

// The bridge's callbacks, forwarded to the handlers.
class PushListener : public IPushListener {
public:
    // Keeps a plain reference while the bridge shares ownership of the listener, so the Startup
    // must outlive every callback.
    explicit PushListener(Startup& startup) : m_startup(startup) {}
    void onNewToken(const std::string& token) override { m_startup.handleNotificationToken(token); }
    void onPushNotificationClicked(const PushPayload& data) override {
        m_startup.handleNotificationClick(data);
    }
    void onPayloadData(const PushPayload& data) override { m_startup.handleNotificationPayload(data); }
    void onPushNotification(const std::optional<std::string>& title,
                            const std::optional<std::string>& body) override {
        m_startup.handlePushNotification(title, body);
    }
    void onPushNotificationWithPayloadData(const std::optional<std::string>&,
                                           const std::optional<std::string>&, const PushPayload&) override {}

private:
    Startup& m_startup;
};

}  // namespace

Startup::Startup(app::AppState& appState, logging::ICrashReporter& crashReporter,
                 logging::ICrashLog& crashLog, IPushNotificationBridge& pushBridge,
                 remote::FirebaseUtils& firebaseUtils, utility::Executor io,
                 std::shared_ptr<utility::LogSink> consoleSink, Identity identity, Options options)
    : m_appState(appState),
      m_crashReporter(crashReporter),
      m_crashLog(crashLog),
      m_pushBridge(pushBridge),
      m_firebaseUtils(firebaseUtils),
      m_consoleSink(std::move(consoleSink)),
      m_identity(std::move(identity)),
      m_options(std::move(options)),
      m_scope(utility::getNewCoroutineScope(std::move(io), "Startup")) {}

std::string Startup::environmentText(const config::PlatformValues& values) {
    return config::getAppName(values) + "-" + config::getEnvironment(values);
}

std::string Startup::releaseText(const config::PlatformValues& values) {
    return config::getAppName(values) + "@" + config::getVersion(values);
}

// Either condition is enough: a DEBUG build outside DEV still gets 0.5, and 0.1 applies when
// neither holds.
double Startup::tracesSampleRate(const config::PlatformValues& values) {
    return values.environment == config::Environment::DEV || values.buildType == config::BuildType::DEBUG
               ? 0.5
               : 0.1;
}

// Renders the entries in key order, as the map is sorted: a=1 and b=2 become {a=1, b=2}, and an
// empty payload becomes {}.
std::string Startup::payloadText(const PushPayload& data) {
    std::string text = "{";
    for (const auto& [key, value] : data) {
        // A size above 1 means an entry already follows the opening brace, so the first entry gets
        // no separator.
        if (text.size() > 1) text += ", ";
        text += key + "=" + value;
    }
    return text + "}";
}

void Startup::setup() {
    Log::addSink(m_consoleSink);
    Log::addSink(
        std::make_shared<logging::SentryNapierAntilog>(m_crashReporter, LogLevel::INFO, LogLevel::ASSERT));

    const config::PlatformValues values = m_identity.platformValues();
    const std::string environment = environmentText(values);
    const std::string release = releaseText(values);
    Log::i("Environment: " + environment);
    Log::i("Release: " + release);

    m_crashReporter.start({.dsn = m_identity.sentryDsn(),
                           .release = release,
                           .environment = environment,
                           .tracesSampleRate = tracesSampleRate(values),
                           .enableAutoSessionTracking = true});
    // An empty path turns off both the crash pickup and the signal handler.
    if (!m_options.fatalDumpFile.empty()) {
        // Both calls use the same file, so the previous run's crash is taken before this run's
        // handler is installed. The reporter has already been started by then, which lets it
        // receive the crash.
        if (auto crash = logging::FatalSignalHandler::takePreviousCrash(m_options.fatalDumpFile)) {
            m_crashReporter.captureCrash(*crash);
            std::string stack;
            for (const auto& frame : crash->frames) stack += "\n" + frame;
            Log::e("The previous run ended with signal " + std::to_string(crash->signal) + stack);
        }
        logging::FatalSignalHandler::install(m_options.fatalDumpFile);
    }

    // Must come before setListener: this step initialises the bridge, and setListener throws
    // std::logic_error on a bridge without a configuration.
    platformSpecificSetup();

    m_pushBridge.setListener(std::make_shared<PushListener>(*this));

    // setup() does not await this job. The lambda captures this, so the Startup has to stay alive
    // while the job runs. Initialisation comes before the fetch.
    m_remoteConfigurationJob = m_scope.launch([this]() -> utility::Awaitable<void> {
        m_firebaseUtils.initRemoteConfig();
        m_firebaseUtils.fetchRemoteConfig();
        co_return;
    });
}

void Startup::platformSpecificSetup() {
    m_crashLog.setCrashlyticsCollectionEnabled(true);
    Log::addSink(
        std::make_shared<logging::CrashlyticsNapierAntilog>(m_crashLog, LogLevel::INFO, LogLevel::ASSERT));
    m_pushBridge.initialize({.showPushNotification = true, .askNotificationPermissionOnStart = false});
}

void Startup::handleNotificationToken(const std::string& token) {
    // The token itself never reaches a log line.
    Log::i("onNewToken: ");
    m_appState.setFirebasePushNotificationToken(token);
}

void Startup::handleNotificationClick(const PushPayload& data) {
    Log::i("Notification clicked, payloadData: " + payloadText(data));
    // The click is only parked in the app state here; this handler does not act on it.
    m_appState.pendingNotificationClick.setValue(data);
}

void Startup::handleNotificationPayload(const PushPayload& data) {
    Log::i("Push notification additional data: " + payloadText(data));
}

void Startup::handlePushNotification(const std::optional<std::string>& title,
                                     const std::optional<std::string>& body) {
    // An absent title or body is logged as the word null, while a present but empty one shows as
    // nothing.
    Log::i("Push notification title: " + title.value_or("null") + ", body: " + body.value_or("null"));
}

}  // namespace tallyvane::startup
