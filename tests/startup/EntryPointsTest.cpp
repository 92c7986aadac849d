/*
 * Checks the process-wide entry points: the composition root starts once and only through
 * initKoin, the process's objects are built from the host parts given first, and translation
 * answers, push data and VPN reports reach the objects that wait for them or keep them. The order
 * matters throughout: folders go into the environment, then host parts are given, and only then is
 * the root started or processServices touched. A last test drives VpnReport alone, with lambdas in
 * place of the host.
 */
#include "core/entry/EntryPoints.h"
#include "core/entry/ProcessServices.h"
#include "core/entry/VpnReport.h"
#include "host/LinuxPlatformParts.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <cstdlib>

namespace tallyvane::entry {
namespace {

// The host's Linux parts, given once per process, as the program gives them before its first entry point.
void provideLinuxHost() {
    // The initialiser of a static runs once per process, however often this is called. A second
    // provideHostParts would throw once the process's objects exist, as a case below shows.
    static const bool provided = [] {
        provideHostParts(host::linuxHostParts());
        return true;
    }();
    EXPECT_TRUE(provided);
}

// The process-wide objects read their folders from the environment once; these cases run in their own
// process each (CTest), and the whole life of the process's root is one case.
TEST(EntryPointsTest, TheRootStartsOnceAndOnlyThroughInitKoin) {
    fixtures::TempFolder folder;
    ::setenv("TALLYVANE_STATE_DIR", (folder / "state").c_str(), 1);
    ::setenv("TALLYVANE_DATA_DIR", (folder / "data").c_str(), 1);
    provideLinuxHost();
    boost::asio::io_context main;

    // Asking for the root must not build it on demand; before initKoin it is an error.
    EXPECT_THROW(compositionRoot(), NotStarted);

    bool configured = false;
    // initKoin runs the lambda before it returns, which is how the caller supplies the main
    // executor.
    di::CompositionRoot& root = initKoin([&](di::CompositionRoot::Settings& settings) {
        configured = true;
        settings.main = main.get_executor();
    });
    EXPECT_TRUE(configured);
    EXPECT_EQ(&compositionRoot(), &root);
    // The root shares the process's state store by address, so what the push and VPN handlers
    // write there is what the root's users read.
    EXPECT_EQ(&root.appState(), &processServices().appState);
    EXPECT_FALSE(std::filesystem::exists(folder / "data")) << "starting the root builds nothing";

    EXPECT_THROW(doInitKoin(), AlreadyStarted);
    EXPECT_EQ(&compositionRoot(), &root) << "the running root is kept";

    // The repository is one object per root, while each request for a view model makes a new one.
    EXPECT_EQ(&root.dataStoreRepository(), &compositionRoot().dataStoreRepository());
    EXPECT_NE(root.viewModelFor(views::OnboardingView{}), root.viewModelFor(views::OnboardingView{}));
    processServices().io.stop();
}

TEST(EntryPointsTest, TheProcessIsBuiltFromTheHostsPartsGivenFirst) {
    fixtures::TempFolder folder;
    ::setenv("TALLYVANE_STATE_DIR", (folder / "state").c_str(), 1);
    ::setenv("TALLYVANE_DATA_DIR", (folder / "data").c_str(), 1);
    // The failed access must leave nothing half built, because provideHostParts still has to
    // succeed below.
    EXPECT_THROW(processServices(), std::logic_error);

    HostParts parts = host::linuxHostParts();
    // This differs from the data folder in the environment, so the check below can tell which of
    // the two won.
    parts.dataFolder = [&folder] { return folder / "chosen-by-host"; };
    parts.platform.locale = [] { return std::string("host-locale"); };
    provideHostParts(std::move(parts));

    boost::asio::io_context main;
    di::CompositionRoot& root =
        initKoin([&](di::CompositionRoot::Settings& settings) { settings.main = main.get_executor(); });
    EXPECT_EQ(root.settings().dataFolder(), folder / "chosen-by-host");
    EXPECT_EQ(root.settings().platform.locale(), "host-locale");
    // The settings point at the provider the process services hold, not at a second one.
    EXPECT_EQ(root.settings().pushTokens, processServices().pushTokens.get());

    // New parts could no longer change the objects built from the first ones, so the call throws
    // instead of being ignored.
    EXPECT_THROW(provideHostParts(host::linuxHostParts()), std::logic_error)
        << "the process's objects exist already";
    processServices().io.stop();
}

TEST(EntryPointsTest, AMissingHostPartStopsTheBuild) {
    fixtures::TempFolder folder;
    ::setenv("TALLYVANE_STATE_DIR", (folder / "state").c_str(), 1);
    ::setenv("TALLYVANE_DATA_DIR", (folder / "data").c_str(), 1);
    HostParts noRemoteConfig = host::linuxHostParts();
    noRemoteConfig.remoteConfig = nullptr;
    // Built directly rather than through processServices(), so the process-wide objects stay
    // untouched and both failures fit into one case.
    EXPECT_THROW(ProcessServices{std::move(noRemoteConfig)}, std::invalid_argument);
    HostParts noPushTokens = host::linuxHostParts();
    // Here the part is present but yields null, so a check that the callable exists is not enough;
    // its result must be checked as well.
    noPushTokens.pushTokens = [] { return std::unique_ptr<remote::IPushTokenProvider>(); };
    EXPECT_THROW(ProcessServices{std::move(noPushTokens)}, std::invalid_argument);
}

// The answer the helper hands to the translation waiting for `id`.
services::MLServiceHelper::Outcome awaitAnswer(boost::asio::io_context& main, const std::string& id,
                                               const std::function<void()>& answer) {
    services::MLServiceHelper& helper = compositionRoot().mlServiceHelper();
    // Registered before the answer is given, so that the answer finds someone waiting for its id.
    services::MLServiceHelper::PendingAnswer pending = helper.expect(id, main.get_executor());
    // The answer comes before the coroutine below has started, so `pending` must cope with an
    // answer that arrives ahead of the wait.
    answer();
    std::optional<services::MLServiceHelper::Outcome> outcome;
    // Named: the coroutine reads its captures through the closure, which must outlive it.
    auto waiting = [&]() -> utility::Awaitable<void> { outcome = co_await pending.answer(); };
    // Nothing of the coroutine runs yet; it starts in the loop below. An exception it throws is
    // rethrown out of run_one into the test.
    boost::asio::co_spawn(main, waiting(), [](std::exception_ptr error) {
        if (error) std::rethrow_exception(error);
    });
    for (int turn = 0; turn < 1000 && !outcome; ++turn) {
        // A context that runs out of work is stopped, and run_one would then return at once
        // without running anything posted later. The restart clears that state before each turn.
        main.restart();
        main.run_one();
    }
    EXPECT_TRUE(outcome.has_value());
    // An empty outcome after the failed expectation lets the caller's checks report too, where
    // value() would throw.
    return outcome.value_or(services::MLServiceHelper::Outcome{});
}

TEST(EntryPointsTest, TranslationAnswersReachTheWaitingTranslation) {
    fixtures::TempFolder folder;
    ::setenv("TALLYVANE_STATE_DIR", (folder / "state").c_str(), 1);
    ::setenv("TALLYVANE_DATA_DIR", (folder / "data").c_str(), 1);
    provideLinuxHost();
    boost::asio::io_context main;
    // The text belongs to the root's helper, so it is out of reach until the root has started.
    EXPECT_THROW(textToTranslate(), NotStarted);
    initKoin([&](di::CompositionRoot::Settings& settings) { settings.main = main.get_executor(); });
    EXPECT_EQ(&textToTranslate(), &compositionRoot().mlServiceHelper().textToTranslate());

    services::TextToTranslate translated{.id = "tr-1", .text = "hola", .langCode = "es"};
    services::MLServiceHelper::Outcome success =
        awaitAnswer(main, "tr-1", [&] { onTranslationSuccess(translated); });
    // An outcome carries one side only: a success has the translated text and no error, a failure
    // the reverse.
    EXPECT_EQ(success.translated, translated);
    EXPECT_FALSE(success.error);

    auto failure = std::make_exception_ptr(std::runtime_error("no language pair"));
    services::MLServiceHelper::Outcome failed =
        awaitAnswer(main, "tr-2", [&] { onTranslationFail("tr-2", failure); });
    EXPECT_FALSE(failed.translated.has_value());
    // Exception pointers are equal only when they refer to the same exception object, so the error
    // must arrive as it was given, not as a copy.
    EXPECT_EQ(failed.error, failure);
    processServices().io.stop();
}

TEST(EntryPointsTest, PushHandlersReachTheProcessStateStore) {
    fixtures::TempFolder folder;
    ::setenv("TALLYVANE_STATE_DIR", (folder / "state").c_str(), 1);
    ::setenv("TALLYVANE_DATA_DIR", (folder / "data").c_str(), 1);
    provideLinuxHost();
    // initKoin is not called in this case: the handlers need the process services but no started
    // root.
    handleNotificationToken("t-1");
    handleNotificationClick({{"organizationId", "org-9"}});
    EXPECT_EQ(processServices().appState.firebasePushNotificationToken(), "t-1");
    EXPECT_EQ(processServices().appState.pendingNotificationClick.value(),
              (std::map<std::string, std::string>{{"organizationId", "org-9"}}));
    processServices().io.stop();
}

TEST(EntryPointsTest, VpnStateFollowsTheLastReport) {
    fixtures::TempFolder folder;
    ::setenv("TALLYVANE_STATE_DIR", (folder / "state").c_str(), 1);
    ::setenv("TALLYVANE_DATA_DIR", (folder / "data").c_str(), 1);
    provideLinuxHost();
    // A reference to the store's own observable, so each later read sees the latest report.
    const auto& vpnEnabled = processServices().appState.vpnEnabled;
    testing::RecordingLogSink log;
    // Collects the lines anew at each call and keeps only those of the VPN handler, so other INFO
    // lines do not upset the counts.
    const auto reports = [&log] {
        std::vector<std::string> lines;
        for (const auto& message : log.messages(utility::LogLevel::INFO))
            if (message.starts_with("onVPN")) lines.push_back(message);
        return lines;
    };

    EXPECT_FALSE(isVPNEnabled());
    onVPNStatusChanged(true);
    EXPECT_TRUE(isVPNEnabled());
    EXPECT_TRUE(vpnEnabled.value()) << "the state store's value is the one the settings read";
    // A repeated report changes nothing but is still logged: three calls give three lines for two
    // changes.
    onVPNStatusChanged(true);
    onVPNStatusChanged(false);
    EXPECT_FALSE(isVPNEnabled());
    EXPECT_EQ(reports(), (std::vector<std::string>{"onVPNStatusChanged: true", "onVPNStatusChanged: true",
                                                   "onVPNStatusChanged: false"}));

    setVpnEnabled(true);
    EXPECT_TRUE(vpnEnabled.value());
    EXPECT_EQ(reports().size(), 3u) << "the setter writes no log line";
    processServices().io.stop();
}

TEST(EntryPointsTest, DomainValuesAreReachable) {
    // These are read without host parts and without a started root.
    EXPECT_EQ(shortTimeOptions.size(), 10u);
    EXPECT_FALSE(defaultQuickActions().empty());
}

}  // namespace
}  // namespace tallyvane::entry

namespace tallyvane::entry {
namespace {

// Reports at start, then only when the window comes back from hidden or minimised.
TEST(VpnReportTest, ReportsAtStartAndOnEachReturn) {
    bool vpn = false;
    std::vector<bool> reports;
    VpnReport report([&vpn] { return vpn; }, [&reports](bool enabled) { reports.push_back(enabled); });
    // The window counts as shown from here on, but this alone reports nothing; the first report
    // belongs to onStart.
    report.setHostResumed(true);
    EXPECT_TRUE(reports.empty()) << "nothing before the start";

    report.onStart();
    EXPECT_EQ(reports, std::vector<bool>{false});
    vpn = true;
    // Only a step from hidden to shown reports. The VPN has changed by now, yet its new value
    // waits for the next return of the window.
    report.setHostResumed(true);
    EXPECT_EQ(reports.size(), 1u) << "still shown: no new report";
    report.setHostResumed(false);
    EXPECT_EQ(reports.size(), 1u) << "going away reports nothing";
    report.setHostResumed(true);
    // The value is asked for at the moment of the report, so the second entry is the true set
    // while the window was still shown.
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
    vpn = false;
    report.setHostResumed(false);
    report.setHostResumed(true);
    EXPECT_EQ(reports, (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace tallyvane::entry
