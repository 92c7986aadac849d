/*
 * Runs FirebaseUtils against a JSON file in a temporary folder, a scripted token source and a
 * clock that moves only when a test adds to `now`. The helper reaches the cached token and the
 * link through lambdas over fixture members, so a test sets a member to prepare a case and reads
 * it back to see what was stored. Pauses are recorded instead of slept, so ten retries take no
 * real time. The configuration tests call initRemoteConfig once before the first
 * fetchRemoteConfig, and the token tests need neither.
 */
#include "core/remote/FirebaseUtils.h"

#include "platform/linux/LocalRemoteConfig.h"
#include "platform/linux/NoPushTokenProvider.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/support/RecordingLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyvane::remote {
namespace {

using namespace std::chrono_literals;
using fixtures::TempFolder;
using testing::RecordingLogSink;
using utility::LogLevel;

// Answers from a script: a token, nothing, or a failure ("!" + message); nothing once the script ends.
class ScriptedPushTokens : public IPushTokenProvider {
public:
    std::deque<std::string> script;
    int requests = 0;
    std::optional<std::string> currentToken() override {
        // Counted before the outcome is known, so empty answers and failures count as requests
        // too.
        ++requests;
        if (script.empty()) return std::nullopt;
        std::string next = script.front();
        // Removed before the possible throw, so a failure uses up its entry and the next request
        // moves on.
        script.pop_front();
        if (next.empty()) return std::nullopt;
        if (next.starts_with("!")) throw std::runtime_error(next.substr(1));
        return next;
    }
};

// The push-token helper with a manual clock, recorded pauses and a plain cached token.
class FirebaseUtilsTest : public ::testing::Test {
protected:
    // Declaration order matters from here to `utils`: remoteConfig takes its path from folder, and
    // utils is built from remoteConfig and pushTokens.
    TempFolder folder;
    platform::linux::LocalRemoteConfig remoteConfig{folder.path() / "remote-config.json"};
    ScriptedPushTokens pushTokens;
    std::optional<std::string> cachedToken;
    std::string buyPrinterLink;
    std::chrono::milliseconds now = 1'700'000'000'000ms;
    std::vector<std::chrono::milliseconds> pauses;
    RecordingLogSink log;

    FirebaseUtils utils{
        remoteConfig,
        pushTokens,
        {[this] { return cachedToken; }, [this](const std::string& token) { cachedToken = token; }},
        {[this] {
             // Built on each call, so the defaults hold the link as it is then, not as it was when
             // the fixture was made.
             return std::vector<std::pair<std::string, std::string>>{{"BUY_PRINTER_LINK", buyPrinterLink}};
         },
         [this](std::string link) { buyPrinterLink = std::move(link); }},
        [this] { return now; },
        [this](std::chrono::milliseconds pause) { pauses.push_back(pause); }};
};

TEST_F(FirebaseUtilsTest, WithoutAConfigurationFileTheDefaultStaysAsANormalFirstStart) {
    utils.initRemoteConfig();
    utils.fetchRemoteConfig();
    EXPECT_EQ(buyPrinterLink, "");
    EXPECT_TRUE(log.messages(LogLevel::ERROR).empty());
    EXPECT_THAT(
        log.messages(LogLevel::INFO),
        ::testing::ElementsAre("no local remote configuration at " +
                                   (folder.path() / "remote-config.json").string() + "; using defaults",
                               "BUY_PRINTER_LINK: "));
}

TEST_F(FirebaseUtilsTest, AConfigurationThatExistsButCannotBeReadIsAnError) {
    // A directory under the file's name exists but cannot be read as a file, whatever rights the
    // test runs with.
    std::filesystem::create_directory(folder.path() / "remote-config.json");
    utils.initRemoteConfig();
    utils.fetchRemoteConfig();
    EXPECT_EQ(buyPrinterLink, "");
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                ::testing::ElementsAre("Failed to fetch and activate remote config"));
}

TEST_F(FirebaseUtilsTest, AFetchedLinkIsActivatedAndKept) {
    // "OTHER" has no default in this fixture, and the single INFO line expected below shows that
    // it is not logged.
    fixtures::writeFile(folder.path() / "remote-config.json",
                        R"({"BUY_PRINTER_LINK":"https://shop.example.com/printers","OTHER":"x"})");
    utils.initRemoteConfig();
    utils.fetchRemoteConfig();
    EXPECT_EQ(buyPrinterLink, "https://shop.example.com/printers");
    EXPECT_TRUE(log.messages(LogLevel::ERROR).empty());
    EXPECT_THAT(log.messages(LogLevel::INFO),
                ::testing::ElementsAre("BUY_PRINTER_LINK: https://shop.example.com/printers"));
}

TEST_F(FirebaseUtilsTest, ABrokenFileKeepsTheLastActivatedValue) {
    fixtures::writeFile(folder.path() / "remote-config.json", R"({"BUY_PRINTER_LINK":"https://first"})");
    utils.initRemoteConfig();
    utils.fetchRemoteConfig();
    // Cut off after the colon, so the file is there but is not valid JSON.
    fixtures::writeFile(folder.path() / "remote-config.json", R"({"BUY_PRINTER_LINK":)");
    utils.fetchRemoteConfig();
    EXPECT_EQ(buyPrinterLink, "https://first");
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                ::testing::ElementsAre("Failed to fetch and activate remote config"));
}

TEST_F(FirebaseUtilsTest, TheDefaultsCarryTheCurrentLink) {
    buyPrinterLink = "https://earlier";
    utils.initRemoteConfig();
    utils.fetchRemoteConfig();
    EXPECT_EQ(buyPrinterLink, "https://earlier");
}

TEST_F(FirebaseUtilsTest, ACachedTokenThisHelperNeverFetchedIsReturnedAsItIs) {
    // Set behind the helper's back, so it has no fetch time by which to judge the token's age.
    cachedToken = "from-the-listener";
    EXPECT_EQ(utils.getFirebasePushNotificationToken(), "from-the-listener");
    EXPECT_EQ(pushTokens.requests, 0);
}

TEST_F(FirebaseUtilsTest, AFreshTokenIsReusedAndAStaleOneFetchedAgain) {
    pushTokens.script = {"token-1", "token-2"};
    EXPECT_EQ(utils.getFirebasePushNotificationToken(), "token-1");
    EXPECT_EQ(cachedToken, "token-1");

    now += 10min;
    EXPECT_EQ(utils.getFirebasePushNotificationToken(), "token-1");
    EXPECT_EQ(pushTokens.requests, 1);

    // Reuse at ten minutes did not renew the token: its age still counts from the fetch, or it
    // would be only ten minutes old here and be kept.
    now += 10min;  // 20 minutes after the fetch
    EXPECT_EQ(utils.getFirebasePushNotificationToken(), "token-2");
    EXPECT_EQ(pushTokens.requests, 2);
    EXPECT_EQ(cachedToken, "token-2");
    EXPECT_TRUE(pauses.empty());
}

TEST_F(FirebaseUtilsTest, EmptyAnswersAndFailuresAreRetriedWithAPauseEach) {
    pushTokens.script = {"", "!service down", "token"};
    EXPECT_EQ(utils.getFirebasePushNotificationToken(), "token");
    EXPECT_EQ(pushTokens.requests, 3);
    // One pause for the empty answer and one for the exception, none after the success. Only the
    // exception is logged as an error.
    EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{1000ms, 1000ms}));
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                ::testing::ElementsAre("Failed to get Firebase push notification token"));
}

TEST_F(FirebaseUtilsTest, OnLinuxThereIsNoTokenSoTheOldOneOrNothingComesBack) {
    platform::linux::NoPushTokenProvider noTokens;
    // A helper of its own, because `utils` is tied to the scripted tokens. The link callbacks do
    // nothing, as this test leaves the configuration alone.
    FirebaseUtils linuxUtils{
        remoteConfig,
        noTokens,
        {[this] { return cachedToken; }, [this](const std::string& token) { cachedToken = token; }},
        {[] { return std::vector<std::pair<std::string, std::string>>{}; }, [](std::string) {}},
        [this] { return now; },
        [this](std::chrono::milliseconds pause) { pauses.push_back(pause); }};
    EXPECT_EQ(linuxUtils.getFirebasePushNotificationToken(), std::nullopt);
    // Ten pauses for ten attempts: the last failed attempt is followed by a pause as well.
    EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>(10, 1000ms));
    EXPECT_EQ(cachedToken, std::nullopt);
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                ::testing::ElementsAre("Failed to get Firebase push notification token after 10 retries"));
}

TEST_F(FirebaseUtilsTest, AfterTenEmptyAnswersTheStaleTokenIsReturned) {
    pushTokens.script = {"old-token"};
    ASSERT_EQ(utils.getFirebasePushNotificationToken(), "old-token");
    now += 16min;
    EXPECT_EQ(utils.getFirebasePushNotificationToken(), "old-token");
    // One request for the first token plus ten empty answers from the finished script makes 11;
    // only the ten empty ones paused.
    EXPECT_EQ(pushTokens.requests, 11);
    EXPECT_EQ(pauses.size(), 10u);
}

}  // namespace
}  // namespace tallyvane::remote
