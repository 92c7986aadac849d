/*
 * Drives Startup with local implementations of crash reporting, crash log, push messages and
 * remote configuration, and checks what reached each of them. A test builds an information file
 * with infoFile, hands it to makeStartup and calls setup, then reads the outcome from the
 * fixture's objects, the JSON-lines files under `reports` and the console sink. Work started in
 * the background waits until a test calls io.run(), so the state before and after it can be told
 * apart. One test forks a child that dies of a signal, to leave the dump which the next start has
 * to report.
 */
#include "core/config/BuildConstants.h"
#include "core/logging/FatalSignalHandler.h"
#include "core/logging/JsonLinesFile.h"
#include "core/logging/LocalCrashLog.h"
#include "core/logging/LocalCrashReporter.h"
#include "core/startup/LocalPushBridge.h"
#include "core/startup/Startup.h"
#include "platform/linux/LocalRemoteConfig.h"
#include "platform/linux/NoPushTokenProvider.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace tallyvane::startup {
namespace {

using logging::JsonLinesFile;
using logging::LocalCrashLog;
using logging::LocalCrashReporter;
using testing::RecordingLogSink;

// Values are raw JSON, so a text carries its own quotes: "\"dev\"" is a string, while "5" puts a
// number into the file, as the DsnNotText case does. Keys and values are joined without escaping.
std::string infoFile(const std::map<std::string, std::string>& overrides = {},
                     const std::vector<std::string>& without = {}) {
    std::map<std::string, std::string> values{{"ENV", "\"dev\""},
                                              {"CFBundleShortVersionString", "\"1.4.0\""},
                                              {"CFBundleVersion", "\"57\""},
                                              {"USER_SENTRY_DSN", "\"https://key@reports.invalid/1\""},
                                              {"POSTHOG_KEY", "\"phc_test\""},
                                              {"GRPC_HOST_DEV", "\"localhost:1\""},
                                              {"GRPC_HOST_PROD", "\"localhost:2\""},
                                              {"AI_PHONE_LINK_DEV", "\"https://localhost/\""},
                                              {"AI_PHONE_LINK_PROD", "\"https://localhost/\""}};
    // Overrides come before removals, so a key named in both ends up absent.
    for (const auto& [key, value] : overrides) values[key] = value;
    for (const auto& key : without) values.erase(key);
    std::string text = "{";
    // At the first pair the text is just "{", size 1, so no comma is written; from the second pair
    // on it is longer and gets one.
    for (const auto& [key, value] : values)
        text += (text.size() > 1 ? "," : "") + ("\"" + key + "\":" + value);
    return text + "}";
}

// Compares whole messages, not parts of them: "onNewToken: " matches just when nothing follows the
// label.
bool contains(const std::vector<std::string>& texts, std::string_view text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class StartupTest : public ::testing::Test {
protected:
    // A destructor body runs before the members are destroyed, so the sinks leave the static Log
    // while reporter, crashLog and console still exist.
    ~StartupTest() override { utility::Log::removeAllSinks(); }

    // A start-up reading its identity from an information file with `info`.
    Startup& makeStartup(const std::string& info, config::BuildType buildType = config::BuildType::DEBUG,
                         std::filesystem::path fatalDumpFile = {}) {
        // Kept in a member because the identity callbacks below reach it through `this` when they
        // are called. A second makeStartup call replaces both this object and the Startup, which
        // ends the life of the reference returned before.
        configuration =
            std::make_unique<config::BuildConfiguration>(folder.write("tallyvane-info.json", info));
        Startup::Identity identity{
            [this, buildType] {
                return config::PlatformValues::compute(*configuration, buildType, config::Platform::Linux,
                                                       "12");
            },
            [this, buildType] {
                // The environment has to be worked out first, since it selects the deployment
                // values that hold the DSN. A file without USER_SENTRY_DSN therefore passes the
                // first callback and fails in this one.
                const auto values =
                    config::PlatformValues::compute(*configuration, buildType, config::Platform::Linux, "12");
                return config::DeploymentValues::compute(*configuration, values.environment).USER_SENTRY_DSN;
            }};
        startup = std::make_unique<Startup>(appState, reporter, crashLog, bridge, firebase, io.get_executor(),
                                            console.sink(), std::move(identity),
                                            Startup::Options{.fatalDumpFile = fatalDumpFile});
        return *startup;
    }

    // Collects one text field from a JSON-lines file under `reports`, in the order of the records.
    // Records without that field are skipped, so the result can be shorter than the file.
    std::vector<std::string> recorded(const char* file, const char* field) {
        std::vector<std::string> texts;
        for (const auto& record : JsonLinesFile::readAll(folder / "reports" / file))
            if (record.contains(field)) texts.emplace_back(record.at(field).as_string());
        return texts;
    }

    // Declared first, so it is destroyed last, after the objects that were given paths inside it.
    fixtures::TempFolder folder;
    boost::asio::io_context io;
    app::AppState appState;
    LocalCrashReporter reporter{folder / "reports"};
    LocalCrashLog crashLog{folder / "reports"};
    LocalPushBridge bridge;
    platform::linux::LocalRemoteConfig remoteConfig{folder / "remote-config.json"};
    platform::linux::NoPushTokenProvider tokens;
    // Has no value until the store callback below runs. Tests use this to tell "not loaded yet"
    // from "loaded", whatever the link is.
    std::optional<std::string> storedLink;
    remote::FirebaseUtils firebase{
        remoteConfig,
        tokens,
        {[] { return std::optional<std::string>(); }, [](const std::string&) {}},
        {[] {
             return std::vector<std::pair<std::string, std::string>>{{"BUY_PRINTER_LINK", ""}};
         },
         [this](std::string link) { storedLink = std::move(link); }},
        [] { return std::chrono::milliseconds(0); },
        [](std::chrono::milliseconds) {}};
    RecordingLogSink console{RecordingLogSink::kNotInstalled};
    std::unique_ptr<config::BuildConfiguration> configuration;
    // Declared last, so it is destroyed first, while the objects passed to its constructor are
    // still there.
    std::unique_ptr<Startup> startup;
};

// The identity lines have to be the first two console messages and must also be among the
// breadcrumbs, but not in the crash log. The line logged after setup shows that the crash log is
// connected by then, so its emptiness before that means something.
TEST_F(StartupTest, IdentityLinesReachTheConsoleAndBreadcrumbsButNotTheCrashLog) {
    makeStartup(infoFile()).setup();

    const auto messages = console.messages();
    // Stops the test here if there are fewer than two messages, before they are indexed.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Environment: Tallyvane Dev-DEV-DEBUG");
    EXPECT_EQ(messages[1], "Release: Tallyvane Dev@1.4.0 (57)");
    EXPECT_FALSE(console.lines()[0].tag.has_value());

    const auto breadcrumbs = recorded(LocalCrashReporter::kBreadcrumbsFile, "message");
    EXPECT_TRUE(contains(breadcrumbs, "Environment: Tallyvane Dev-DEV-DEBUG"));
    EXPECT_TRUE(contains(breadcrumbs, "Release: Tallyvane Dev@1.4.0 (57)"));
    EXPECT_TRUE(recorded(LocalCrashLog::kCrashLogFile, "line").empty());

    utility::Log::i("later");
    // Compares the whole content, so an identity line that arrived late would fail here too. The
    // message was logged without a tag, and "Tallyvane" is expected in its place.
    EXPECT_EQ(recorded(LocalCrashLog::kCrashLogFile, "line"),
              std::vector<std::string>{"[INFO] Tallyvane: later"});
    EXPECT_TRUE(contains(recorded(LocalCrashReporter::kBreadcrumbsFile, "message"), "later"));
}

TEST_F(StartupTest, StartsCrashReportingCrashLogAndPushBridge) {
    makeStartup(infoFile()).setup();

    const auto options = reporter.options();
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->dsn, "https://key@reports.invalid/1");
    // The release is the application name, "@", CFBundleShortVersionString and then
    // CFBundleVersion in brackets: 1.4.0 and 57 from infoFile give "@1.4.0 (57)".
    EXPECT_EQ(options->release, "Tallyvane Dev@1.4.0 (57)");
    EXPECT_EQ(options->environment, "Tallyvane Dev-DEV-DEBUG");
    EXPECT_DOUBLE_EQ(options->tracesSampleRate, 0.5);
    EXPECT_TRUE(options->enableAutoSessionTracking);
    EXPECT_TRUE(crashLog.isCollectionEnabled());
    EXPECT_EQ(bridge.configuration(), (PushConfiguration{.showPushNotification = true,
                                                         .askNotificationPermissionOnStart = false,
                                                         .notificationSoundName = std::nullopt}));
}

// `env` is the bare text for the ENV key and goes in with `buildType`; the last three fields are
// what the crash reporter must be given.
struct IdentityCase {
    const char* name;
    const char* env;
    config::BuildType buildType;
    const char* environment;
    const char* release;
    double sampleRate;
};

// GoogleTest finds this overload through the argument's namespace. Without it, a failing case
// would be printed as the bytes of the struct.
void PrintTo(const IdentityCase& c, std::ostream* out) {
    *out << c.name;
}

// "staging" is expected to count as DEV, so DEV does not depend on the exact text "dev". The lower
// sample rate of 0.1 needs both prod and RELEASE; either one alone still gives 0.5.
const IdentityCase kIdentities[] = {
    {"DevDebug", "dev", config::BuildType::DEBUG, "Tallyvane Dev-DEV-DEBUG", "Tallyvane Dev@1.4.0 (57)", 0.5},
    {"DevRelease", "staging", config::BuildType::RELEASE, "Tallyvane Dev-DEV-RELEASE",
     "Tallyvane Dev@1.4.0 (57)", 0.5},
    {"ProdDebug", "prod", config::BuildType::DEBUG, "Tallyvane-PROD-DEBUG", "Tallyvane@1.4.0 (57)", 0.5},
    {"ProdRelease", "prod", config::BuildType::RELEASE, "Tallyvane-PROD-RELEASE", "Tallyvane@1.4.0 (57)",
     0.1},
};

class StartupIdentityTest : public StartupTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(StartupIdentityTest, NamesTheBuildForCrashReporting) {
    const IdentityCase& c = GetParam();
    // infoFile takes raw JSON, so the quotes are added here: prod goes into the file as "prod",
    // quotes included.
    makeStartup(infoFile({{"ENV", "\"" + std::string(c.env) + "\""}}), c.buildType).setup();
    const auto options = reporter.options();
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->environment, c.environment);
    EXPECT_EQ(options->release, c.release);
    EXPECT_DOUBLE_EQ(options->tracesSampleRate, c.sampleRate);
}

// The case name becomes part of the test name, so GoogleTest needs it to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Builds, StartupIdentityTest, ::testing::ValuesIn(kIdentities),
                         [](const auto& info) { return std::string(info.param.name); });

// `message` is just the beginning of the error text, because the path of the temporary file comes
// after it and differs between runs. `identityLogged` tells whether the start got as far as the
// release line.
struct BrokenInfoCase {
    const char* name;
    std::map<std::string, std::string> overrides;
    std::vector<std::string> without;
    std::string message;
    bool identityLogged;
};

void PrintTo(const BrokenInfoCase& c, std::ostream* out) {
    *out << c.name;
}

// Without ENV neither the application name nor the environment can be formed, so no identity line
// is expected. The other three cases break deployment values, which are read after those lines
// have been logged.
const BrokenInfoCase kBrokenInfo[] = {
    {"MissingDsn", {}, {"USER_SENTRY_DSN"}, "the key \"USER_SENTRY_DSN\" is missing from ", true},
    {"DsnNotText", {{"USER_SENTRY_DSN", "5"}}, {}, "the value of \"USER_SENTRY_DSN\" in ", true},
    {"MissingAnalyticsKey", {}, {"POSTHOG_KEY"}, "the key \"POSTHOG_KEY\" is missing from ", true},
    {"MissingEnvironment", {}, {"ENV"}, "the key \"ENV\" is missing from ", false},
};

class StartupBrokenInfoTest : public StartupTest, public ::testing::WithParamInterface<BrokenInfoCase> {};

TEST_P(StartupBrokenInfoTest, StopsWithAMessageNamingTheKey) {
    const BrokenInfoCase& c = GetParam();
    Startup& startup = makeStartup(infoFile(c.overrides, c.without));
    try {
        startup.setup();
        // FAIL() returns from the test, so the checks after the catch block are reached just when
        // the expected error was thrown.
        FAIL() << "start-up went on";
    } catch (const config::BuildConfiguration::BuildConfigurationError& error) {
        EXPECT_TRUE(error.describe().starts_with(c.message)) << error.describe();
        EXPECT_NE(error.describe().find("tallyvane-info.json"), std::string::npos);
    }
    // Comparing with the flag checks both directions: the release line must be there in three
    // cases and must be absent when ENV is missing.
    EXPECT_EQ(contains(console.messages(), "Release: Tallyvane Dev@1.4.0 (57)"), c.identityLogged);
    EXPECT_FALSE(reporter.isStarted());
    EXPECT_FALSE(crashLog.isCollectionEnabled());
    EXPECT_FALSE(bridge.configuration().has_value());
    // Runs whatever was queued. Had setup started the load before it failed, the link would be
    // stored now and the next check would fail.
    io.run();
    EXPECT_FALSE(storedLink.has_value()) << "the remote configuration was not loaded";
}

INSTANTIATE_TEST_SUITE_P(Files, StartupBrokenInfoTest, ::testing::ValuesIn(kBrokenInfo),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, LoadsTheRemoteConfigurationInTheBackground) {
    folder.write("remote-config.json", R"({"BUY_PRINTER_LINK":"https://shop.invalid/printer"})");
    makeStartup(infoFile()).setup();
    EXPECT_FALSE(storedLink.has_value()) << "setup returns before the load";
    // Nothing else runs this context, so the load makes its progress inside this call and is
    // complete when it returns.
    io.run();
    EXPECT_EQ(storedLink, "https://shop.invalid/printer");
    EXPECT_TRUE(startup->remoteConfigurationJob().isCompleted());
}

TEST_F(StartupTest, AFailedRemoteConfigurationFetchKeepsTheDefault) {
    // A file that is there but cannot be used; a missing one is a normal first start.
    folder.write("remote-config.json", R"({"BUY_PRINTER_LINK":)");
    makeStartup(infoFile()).setup();
    // The broken file must not let an exception escape from here. The load still has to finish and
    // call the store callback, which the next check sees.
    io.run();
    EXPECT_EQ(storedLink, "");
    EXPECT_TRUE(contains(console.messages(), "Failed to fetch and activate remote config"));
}

TEST_F(StartupTest, PushTokenIsStoredAndNeverLogged) {
    makeStartup(infoFile()).setup();
    bridge.deliverToken("tok-secret-123");
    EXPECT_EQ(appState.firebasePushNotificationToken(), "tok-secret-123");
    EXPECT_TRUE(contains(console.messages(), "onNewToken: "));
    // Searches for the beginning of the token, so a shortened token in a message would be found as
    // well.
    for (const auto& message : console.messages()) EXPECT_EQ(message.find("tok-secret"), std::string::npos);
    for (const auto& message : recorded(LocalCrashReporter::kBreadcrumbsFile, "message"))
        EXPECT_EQ(message.find("tok-secret"), std::string::npos);
}

TEST_F(StartupTest, ATappedNotificationHandsItsPayloadToTheStateStore) {
    makeStartup(infoFile()).setup();
    const PushPayload payload{{"organizationId", "org-42"}, {"kind", "print"}};
    bridge.deliverClick(payload);
    EXPECT_EQ(appState.pendingNotificationClick.value(), payload);
    // The payload was written with organizationId first, but the text has kind first: entries are
    // expected in key order.
    EXPECT_TRUE(contains(console.messages(),
                         "Notification clicked, payloadData: {kind=print, organizationId=org-42}"));
}

TEST_F(StartupTest, PayloadDataAndArrivalsAreOnlyLogged) {
    makeStartup(infoFile()).setup();
    bridge.deliverPayload({{"organizationId", "7"}});
    bridge.deliverNotification(std::nullopt, "Table 4 asks for help");
    bridge.deliverNotification("Print", std::nullopt);
    // Taken just before the call, because a notification that comes with a payload must add no
    // line at all.
    const auto before = console.lines().size();
    bridge.deliverNotificationWithPayload("t", "b", {{"organizationId", "9"}});
    EXPECT_EQ(console.lines().size(), before);

    const auto messages = console.messages();
    EXPECT_TRUE(contains(messages, "Push notification additional data: {organizationId=7}"));
    // A missing title or body is written as the word null, so the line keeps its form with either
    // part absent.
    EXPECT_TRUE(contains(messages, "Push notification title: null, body: Table 4 asks for help"));
    EXPECT_TRUE(contains(messages, "Push notification title: Print, body: null"));
    EXPECT_FALSE(appState.pendingNotificationClick.value().has_value());
    EXPECT_FALSE(appState.firebasePushNotificationToken().has_value());
}

TEST_F(StartupTest, ATokenBeforeSetupStillReachesTheStateStore) {
    // setup is left out on purpose of this case: storing a token must not depend on anything that
    // setup creates.
    makeStartup(infoFile()).handleNotificationToken("early");
    EXPECT_EQ(appState.firebasePushNotificationToken(), "early");
}

TEST(LocalPushBridgeTest, RefusesAListenerBeforeItIsInitialised) {
    LocalPushBridge bridge;
    EXPECT_THROW(bridge.setListener(nullptr), std::logic_error);
}

// Needs a stack frame of its own, because the test looks for this name in the reported stack
// trace. Inlined into the test body, the name would be gone from it.
[[gnu::noinline]] void crashBeforeRestart() {
    ::raise(SIGSEGV);
    // Work after the call keeps this frame on the stack (no tail call) in optimised builds.
    asm volatile("" ::: "memory");
}

TEST_F(StartupTest, AFatalSignalOfThePreviousRunIsReportedAtTheNextLaunch) {
    const auto dumpFile = folder / "reports/fatal-signal.dump";
    // The signal has to end a process, so a child plays the previous run and the parent plays the
    // next launch. Both use the same dump file path.
    const pid_t child = ::fork();
    // The child must not leave this block: past it, it would go on as a second copy of the test
    // program. Should raise return, _exit ends the child without running the parent's exit
    // handlers.
    if (child == 0) {
        logging::FatalSignalHandler::install(dumpFile);
        crashBeforeRestart();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Writing the dump must not swallow the signal. The child has to end by a signal, not by a
    // normal exit.
    ASSERT_TRUE(WIFSIGNALED(status));

    makeStartup(infoFile(), config::BuildType::DEBUG, dumpFile).setup();

    const auto events = JsonLinesFile::readAll(folder / "reports" / LocalCrashReporter::kEventsFile);
    // Exactly one event is expected, and the assertion also guards the indexing below.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].at("kind").as_string(), "crash");
    EXPECT_EQ(events[0].at("level").as_string(), "fatal");
    EXPECT_EQ(events[0].at("signal").as_int64(), SIGSEGV);
    EXPECT_EQ(events[0].at("release").as_string(), "Tallyvane Dev@1.4.0 (57)");
    const auto& frames = events[0].at("stacktrace").as_array();
    // Looks for a part of each frame's text, since a frame may hold more than the function name.
    // Its position in the trace is left open, because frames of the signal handling may come
    // before it.
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const auto& frame) {
        return std::string_view(frame.as_string()).find("crashBeforeRestart") != std::string_view::npos;
    }));
    const auto calls = console.lines();
    // Signal 11 is SIGSEGV on Linux. The line break belongs to the expected beginning, so the
    // message has to go on after its first line.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& call) {
        return call.level == utility::LogLevel::ERROR &&
               call.message.starts_with("The previous run ended with signal 11\n");
    }));
    // The dump has to be gone once it is reported; otherwise every later launch would report the
    // same crash again.
    EXPECT_FALSE(std::filesystem::exists(dumpFile));
}

}  // namespace
}  // namespace tallyvane::startup
