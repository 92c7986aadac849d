/*
 * Tests the update check's view model, and the about page's view model around it, without a
 * screen, by comparing the state, the log lines and the opened addresses. In most tests the
 * lookups and the state changes share the fixture's io_context, so nothing moves until settle()
 * runs it. Where a lookup blocks or uses the network it gets a thread pool: settle() runs what is
 * queued on the main executor, pool.join() waits for the lookup, and a second settle() applies its
 * outcome. Creating an UpdateViewModel is enough to start a silent check, so a script's first
 * answer belongs to that one.
 */
#include "core/views/about/AboutViewModel.h"
#include "core/views/about/UpdateViewModel.h"

#include "core/update/AppStoreUpdateChecker.h"
#include "core/utility/TextForm.h"
#include "tests/fixtures/HttpsTestServer.h"
#include "tests/models/TestStringTable.h"
#include "tests/support/RecordingLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>

#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tallyvane::views::about {

// Stays outside the unnamed namespace because GoogleTest looks for it in the namespace of
// UpdateState. A failed comparison then prints the fields as text.
void PrintTo(const UpdateState& state, std::ostream* os) {
    *os << utility::toText(state);
}

namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::RecordingLogSink;
using utility::LogLevel;

// The answers the store gives, one per lookup in order: true or false, or empty for a failed lookup.
class ScriptedLookup {
public:
    explicit ScriptedLookup(std::vector<std::optional<bool>> answers)
        : m_answers(answers.begin(), answers.end()) {}

    // The returned function points back at this object, which must therefore outlive the view
    // model. A call is counted before its answer is read, so failed lookups count too. The script
    // needs an answer for each lookup, as front() on an empty deque is undefined.
    UpdateViewModel::UpdateLookup lookup() {
        return [this](std::stop_token) {
            ++calls;
            const std::optional<bool> answer = m_answers.front();
            m_answers.pop_front();
            if (!answer) throw std::runtime_error("no network");
            return *answer;
        };
    }

    int calls = 0;

private:
    std::deque<std::optional<bool>> m_answers;
};

// Says yes to every address and records the opened ones in order.
class RecordingUrlOpener : public platform::IUrlOpener {
public:
    bool canOpenUrl(const std::string&) const override { return true; }
    void openUrl(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

// The lookups run on the same test-driven context as the main executor.
class UpdateViewModelTest : public ::testing::Test {
protected:
    // Settles before returning, so the silent check is finished and its answer applied by the time
    // the test gets the view model.
    std::shared_ptr<UpdateViewModel> make(ScriptedLookup& lookup) {
        auto viewModel = std::make_shared<UpdateViewModel>(lookup.lookup(), strings, actions,
                                                           io.get_executor(), io.get_executor());
        settle();
        return viewModel;
    }
    // A poll that runs out of work leaves the io_context stopped, and a stopped context runs no
    // handlers until restart(). poll() runs what is ready and does not wait for other threads,
    // which is why the tests with a pool join it first.
    void settle() {
        io.restart();
        io.poll();
    }

    boost::asio::io_context io;
    testing::TestStringTable strings;
    RecordingUrlOpener opener;
    platform::ButtonActions actions{opener, {}};
    RecordingLogSink log;
};

// One silent check, perhaps followed by a check with alerts. The outer optional of withAlerts
// tells whether that second check is made, the inner one is its answer, so a set outer with an
// empty inner means a check that fails.
struct TransitionCase {
    std::string name;
    std::optional<bool> silent;
    // Empty: no check with alerts.
    std::optional<std::optional<bool>> withAlerts;
    UpdateState expected;
    // The expected answer lines in the order the checks ran; a failed check adds none.
    std::vector<std::string> infoLines;
    int errorLines;
    friend void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }
};

class UpdateTransitionTest : public UpdateViewModelTest,
                             public ::testing::WithParamInterface<TransitionCase> {};

// Takes WithAlertsNotNewer as {empty, false}: the silent check fails and logs one error, the
// second check answers false and raises the latest version alert. That makes two calls, one info
// line and one error line.
TEST_P(UpdateTransitionTest, AppliesTheAnswerOfEachCheck) {
    const TransitionCase& c = GetParam();
    std::vector<std::optional<bool>> answers{c.silent};
    // Unwraps the outer optional alone; an empty inner one goes into the script as a failed
    // lookup.
    if (c.withAlerts) answers.push_back(*c.withAlerts);
    ScriptedLookup lookup(answers);
    auto viewModel = make(lookup);
    if (c.withAlerts) {
        viewModel->checkForUpdate();
        settle();
    }
    EXPECT_EQ(viewModel->state().value(), c.expected);
    EXPECT_EQ(lookup.calls, static_cast<int>(answers.size()));
    std::vector<std::string> info;
    // Keeps just the two lines that report an answer, so other INFO lines do not affect the
    // comparison.
    for (const auto& line : log.messages(LogLevel::INFO))
        if (line == "New version available" || line == "Already latest version") info.push_back(line);
    EXPECT_EQ(info, c.infoLines);
    EXPECT_EQ(static_cast<int>(log.messages(LogLevel::ERROR).size()), c.errorLines);
    for (const auto& line : log.messages(LogLevel::ERROR)) EXPECT_EQ(line, "checkForUpdateError");
    viewModel->clear();
}

// The string key in the form the test table gives it, followed by the message of the exception
// ScriptedLookup throws. Changing that message breaks the cases that use this text.
const std::string kFailureText = "<error_checking_for_update>no network";

// Fields a case leaves out keep their defaults, and are compared as well. SilentFails thus expects
// an untouched state: a silent failure is logged but shows no error text. In the last case
// std::optional<bool>() sets the outer optional and leaves the inner empty, while {} would mean no
// second check.
INSTANTIATE_TEST_SUITE_P(
    Checks, UpdateTransitionTest,
    ::testing::Values(
        TransitionCase{"SilentNewer", true, {}, {.newUpdateAvailable = true}, {"New version available"}, 0},
        TransitionCase{
            "SilentNotNewer", false, {}, {.newUpdateAvailable = false}, {"Already latest version"}, 0},
        TransitionCase{"SilentFails", std::nullopt, {}, {}, {}, 1},
        TransitionCase{"WithAlertsNewer",
                       false,
                       std::optional<bool>(true),
                       {.newUpdateAvailable = true, .showUpdateAvailableAlert = true},
                       {"Already latest version", "New version available"},
                       0},
        TransitionCase{"WithAlertsNotNewer",
                       std::nullopt,
                       std::optional<bool>(false),
                       {.newUpdateAvailable = false, .showYouHaveLatestVersionAlert = true},
                       {"Already latest version"},
                       1},
        TransitionCase{"WithAlertsFailsAfterASuccessKeepsTheAnswer",
                       true,
                       std::optional<bool>(),
                       {.newUpdateAvailable = true, .errorMsg = kFailureText},
                       {"New version available"},
                       1}),
    [](const auto& info) { return info.param.name; });

TEST_F(UpdateViewModelTest, DismissClosesEveryDialogAndKeepsTheAnswer) {
    ScriptedLookup lookup({true, true, std::nullopt});
    auto viewModel = make(lookup);
    // make() has used the first answer. These two checks are both started before the context runs:
    // one takes true and raises the alert, the other fails and adds its error text without
    // lowering that alert.
    viewModel->checkForUpdate();
    viewModel->checkForUpdate();
    settle();
    EXPECT_EQ(
        viewModel->state().value(),
        (UpdateState{.newUpdateAvailable = true, .errorMsg = kFailureText, .showUpdateAvailableAlert = true}))
        << "two checks at once each apply their own answer";
    // Clears the error text and the alert together, but the knowledge that an update exists
    // remains.
    viewModel->onDismiss();
    EXPECT_EQ(viewModel->state().value(), (UpdateState{.newUpdateAvailable = true}));
    viewModel->clear();
}

// A lookup that only ends when it is told to stop, on a thread of its own.
TEST_F(UpdateViewModelTest, ClearedDuringTheSilentCheckStopsTheLookupAndKeepsTheInitialRecord) {
    // The lookup blocks its thread until it is stopped, so it cannot share the context that the
    // test itself drives.
    boost::asio::thread_pool pool(1);
    std::promise<void> started;
    auto viewModel = std::make_shared<UpdateViewModel>(
        [&started](std::stop_token stop) -> bool {
            // A promise can be set once; a second lookup in this test would throw here.
            started.set_value();
            while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
            throw std::runtime_error("stopped");
        },
        strings, actions, pool.get_executor(), io.get_executor());
    settle();
    // Makes sure the lookup is inside its loop before clear(), so that the test covers a running
    // check and not one that has yet to start.
    started.get_future().wait();
    // This has to reach the lookup's stop token, otherwise the loop would not end and pool.join()
    // would hang.
    viewModel->clear();
    pool.join();
    settle();
    // The stopped lookup ends with an exception, which is logged once but leaves no trace in the
    // state.
    EXPECT_EQ(viewModel->state().value(), UpdateState{});
    EXPECT_THAT(log.messages(LogLevel::ERROR), ElementsAre("checkForUpdateError"));
}

// A view model that is destroyed while its lookup is still out must not be touched when the answer comes.
TEST_F(UpdateViewModelTest, AnAnswerAfterTheViewModelIsGoneChangesNothing) {
    boost::asio::thread_pool pool(1);
    std::promise<void> release;
    // A shared_future can be copied into the lookup along with the lambda, which a plain future
    // does not allow.
    auto released = release.get_future().share();
    auto viewModel = std::make_shared<UpdateViewModel>(
        [released](std::stop_token) {
            // Ignores its stop token on purpose of the scenario: clear() cannot end this lookup,
            // so its answer is still to come.
            released.wait();
            return true;
        },
        strings, actions, pool.get_executor(), io.get_executor());
    settle();
    viewModel->clear();
    viewModel.reset();
    // Released after the reset, so the answer of true is certain to arrive when the test no longer
    // holds the view model.
    release.set_value();
    pool.join();
    settle();
    // With the state gone, the log is what can show whether the late answer was applied.
    EXPECT_THAT(log.messages(LogLevel::INFO), ::testing::Not(::testing::Contains("New version available")));
}

struct LinkCase {
    std::string base;
    std::string expected;
};

TEST_F(UpdateViewModelTest, AboutShowsTheVersionAndOpensTheDownloadsPageUnderTheWebAddress) {
    // With or without a slash at the end of the base address, the result has exactly one slash
    // before "downloads".
    for (const LinkCase& c : {LinkCase{"https://web.example", "https://web.example/downloads"},
                              LinkCase{"https://web.example/", "https://web.example/downloads"}}) {
        ScriptedLookup lookup({false});
        // Both rounds share the fixture's opener, so the first round's address must go before the
        // second is compared.
        opener.opened.clear();
        AboutViewModel about("2.4.1 (87) DEV DEBUG", make(lookup), actions, c.base, io.get_executor());
        EXPECT_EQ(about.state().value().version, "2.4.1 (87) DEV DEBUG");
        about.openDownloadsLink();
        EXPECT_THAT(opener.opened, ElementsAre(c.expected));
        about.clear();
        EXPECT_TRUE(about.update().isCleared()) << "the update check goes with its page";
    }
}

TEST_F(UpdateViewModelTest, OpensTheAppsPageInTheAppStoreWithoutTouchingTheState) {
    ScriptedLookup lookup({true});
    auto viewModel = make(lookup);
    const UpdateState before = viewModel->state().value();
    // Opens an App Store address, whatever the method's name suggests, and does so at once: no
    // settle() is needed before the check.
    viewModel->openAppPlayStore();
    EXPECT_THAT(opener.opened, ElementsAre("https://apps.apple.com/app/velmora.userapp/id1234567890"));
    EXPECT_EQ(viewModel->state().value(), before);
    EXPECT_TRUE(log.messages(LogLevel::ERROR).empty());
    viewModel->clear();
}

// The app's own lookup against a store on loopback: a numerically newer version is an update.
TEST_F(UpdateViewModelTest, TheStoreLookupOnLoopbackFindsANewerVersion) {
    // Gives the same reply to every request. As text "1.10.0" sorts before "1.9.0", because '1'
    // comes before '9'; compared by number 10 is greater than 9, so an update must be found.
    fixtures::HttpsTestServer server([](const std::string&) {
        return fixtures::TestReply{200, R"({"resultCount":1,"results":[{"version":"1.10.0"}]})"};
    });
    // The client is told to trust the test server's own certificate, since the lookup goes over
    // HTTPS.
    http::Http http(
        {.connectTimeout = 5s, .totalTimeout = 10s, .trustedCertificates = server.certificateFile()});
    update::AppStoreUpdateChecker checker(http, strings,
                                          {.lookupBaseUrl = server.baseUrl(),
                                           .bundleId = "com.example.tallyvane",
                                           .currentVersionNumber = "1.9.0"});
    // The lookup waits for the network on this thread while the state stays with the test's
    // thread.
    boost::asio::thread_pool pool(1);
    UpdateViewModel viewModel(
        [&checker](std::stop_token stop) { return checker.isNewVersionAvailable(stop); }, strings, actions,
        pool.get_executor(), io.get_executor());
    settle();
    pool.join();
    settle();
    EXPECT_EQ(viewModel.state().value(), (UpdateState{.newUpdateAvailable = true}))
        << ::testing::PrintToString(log.messages());
    viewModel.clear();
}

// A check with alerts through the app's own lookup: without a store id the installation cannot check at all,
// and the state says so; a lookup that was made and failed is an ordinary failed check.
struct UnavailableCase {
    std::string name;
    // Unset and empty both count as having no store id.
    std::optional<std::string> bundleId;
    std::optional<std::string> currentVersion;
    bool checkUnavailable;
    friend void PrintTo(const UnavailableCase& c, std::ostream* os) { *os << c.name; }
};

class UpdateUnavailableTest : public UpdateViewModelTest,
                              public ::testing::WithParamInterface<UnavailableCase> {};

// The server answers 503 to whatever reaches it, so a case with both an id and a version fails as
// a lookup that was made.
TEST_P(UpdateUnavailableTest, TheDialogTellsACheckThatCannotBeMadeFromAFailedOne) {
    const UnavailableCase& c = GetParam();
    fixtures::HttpsTestServer server([](const std::string&) { return fixtures::TestReply{503, "busy"}; });
    http::Http http(
        {.connectTimeout = 5s, .totalTimeout = 10s, .trustedCertificates = server.certificateFile()});
    update::AppStoreUpdateChecker checker(http, strings,
                                          {.lookupBaseUrl = server.baseUrl(),
                                           .bundleId = c.bundleId,
                                           .currentVersionNumber = c.currentVersion});
    boost::asio::thread_pool pool(1);
    UpdateViewModel viewModel(
        [&checker](std::stop_token stop) { return checker.isNewVersionAvailable(stop); }, strings, actions,
        pool.get_executor(), io.get_executor());
    // A silent check runs as well, but a failed one leaves no error text, so the text checked
    // below has to come from this check.
    viewModel.checkForUpdate();
    settle();
    pool.join();
    settle();
    const UpdateState state = viewModel.state().value();
    ASSERT_TRUE(state.errorMsg.has_value());
    EXPECT_EQ(state.checkUnavailable, c.checkUnavailable);
    // Not being able to check is no answer: the field stays unset and does not turn into false.
    EXPECT_EQ(state.newUpdateAvailable, std::nullopt);
    viewModel.onDismiss();
    EXPECT_EQ(viewModel.state().value(), UpdateState{}) << "closing the dialog forgets why it was up";
    viewModel.clear();
}

// The first three cases lack an id or a version, so the check cannot be made. The last has both,
// gets the 503 and counts as an ordinary failure.
INSTANTIATE_TEST_SUITE_P(
    Installations, UpdateUnavailableTest,
    ::testing::Values(UnavailableCase{"NoStoreId", std::nullopt, "1.9.0", true},
                      UnavailableCase{"EmptyStoreId", "", "1.9.0", true},
                      UnavailableCase{"NoVersion", "com.example.tallyvane", std::nullopt, true},
                      UnavailableCase{"StoreAnswersWithAnError", "com.example.tallyvane", "1.9.0", false}),
    [](const auto& info) { return info.param.name; });

// The downloads page is offered only for a web base address the desktop can open.
struct DownloadsCase {
    std::string name;
    std::string base;
    // What the opener replies for any address, as on a desktop with or without a program for
    // links.
    bool desktopOpensLinks;
    bool offered;
    friend void PrintTo(const DownloadsCase& c, std::ostream* os) { *os << c.name; }
};

class AboutDownloadsTest : public UpdateViewModelTest, public ::testing::WithParamInterface<DownloadsCase> {};

TEST_P(AboutDownloadsTest, OffersTheDownloadsPageOnlyWhereThereIsOne) {
    const DownloadsCase& c = GetParam();
    // The fixture's opener accepts every address, so the case needs one whose answer it can
    // choose.
    class Opener : public platform::IUrlOpener {
    public:
        explicit Opener(bool opens) : m_opens(opens) {}
        bool canOpenUrl(const std::string&) const override { return m_opens; }
        void openUrl(const std::string&) override {}

    private:
        bool m_opens;
    } opener(c.desktopOpensLinks);
    // These actions go to the about view model, whose offer is under test; the update view model
    // from make() keeps the fixture's.
    platform::ButtonActions linkActions(opener, {});
    ScriptedLookup lookup({false});
    AboutViewModel about("2.4.1", make(lookup), linkActions, c.base, io.get_executor());
    // Read without another settle(), so the offer has to be decided while the view model is being
    // built.
    EXPECT_EQ(about.state().value().offersDownloads, c.offered);
    about.clear();
}

// The first case meets all the conditions. The others each break one: no address, an address
// without a scheme, and a desktop that cannot open links.
INSTANTIATE_TEST_SUITE_P(Addresses, AboutDownloadsTest,
                         ::testing::Values(DownloadsCase{"WebAddress", "https://web.example", true, true},
                                           DownloadsCase{"NoAddress", "", true, false},
                                           DownloadsCase{"NotAWebAddress", "web.example", true, false},
                                           DownloadsCase{"NoLauncher", "https://web.example", false, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::views::about
