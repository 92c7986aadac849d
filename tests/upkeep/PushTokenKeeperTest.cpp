/*
 * Checks how the push token keeper sends the device's token to the contact service, retries, and
 * saves it in the preference file. The tests put settings in place, start the keeper, bring it to
 * the foreground and then move the manual clock. Results are read from the contact fake, from the
 * real data store and from the recorded log, so sending and saving are checked separately.
 */
#include "core/upkeep/PushTokenKeeper.h"

#include "tests/upkeep/UpkeepFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::upkeep {
namespace {

using models::RobotServerConnectionConfig;
using models::ZorvClientConnectionStatusEnum;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using utility::LogLevel;
using namespace testing;  // NOLINT: the fixture's helpers
using namespace std::chrono_literals;

// The keeper, started and then in the foreground.
class KeeperFixture : public UpkeepFixture {
public:
    void create() {
        pushToken().start();
        settle();
    }
    void resume() {
        pushToken().resume();
        settle();
    }
};

class PushTokenKeeperTest : public ::testing::Test, public KeeperFixture {};

TEST(PushTokenKeeperOptionsTest, DefaultsAreTheProductPeriods) {
    PushTokenKeeper::Options options;
    EXPECT_EQ(options.delay, 0ms);
    EXPECT_EQ(options.period, 86'400'000ms);
    EXPECT_EQ(options.attempts, 3);
    EXPECT_EQ(options.retryDelay, 3000ms);
}

TEST_F(PushTokenKeeperTest, PushTokenIsRetriedThreeSecondsApartAndStoredOnSuccess) {
    haveSettings(settingsWith(accessCodeConfig("org-c")));
    // The contact fake records an attempt before it fails, so tokensSent() counts failed sends as
    // well as good ones.
    contact.failure = std::make_exception_ptr(std::runtime_error("unavailable"));
    create();
    resume();
    EXPECT_EQ(tokensSent(), 1U);
    // With a retry delay of 3000 ms, attempts fall at 0, 3000 and 6000 ms. The check at 2900 ms
    // proves the second one does not come early.
    advance(2900ms);
    EXPECT_EQ(tokensSent(), 1U);
    advance(100ms);
    EXPECT_EQ(tokensSent(), 2U);
    // Cleared between the second and third attempts, so the last of the three allowed succeeds and
    // no final failure is logged.
    contact.failure = nullptr;
    advance(3000ms);
    EXPECT_EQ(tokensSent(), 3U);
    EXPECT_EQ(savedToken(), "push-token-1");
    EXPECT_THAT(log.messages(LogLevel::INFO), Contains("Successfully sent FirebaseMobile to server"));
    EXPECT_THAT(log.messages(LogLevel::ERROR), Not(Contains("Failed to send FirebaseMobile to server")));
    // The token must not appear in a log line of any level, not only in the messages checked
    // above.
    for (const auto& line : log.lines()) EXPECT_THAT(line.message, Not(HasSubstr("push-token-1")));
}

TEST_F(PushTokenKeeperTest, ATokenTheStoreCouldNotKeepIsReportedAsAFailure) {
    // A plain file stands where the preference path needs a folder, so the save fails although the
    // send goes through.
    fixtures::writeFile(folder / "not-a-folder", "x");
    preferencePath = folder / "not-a-folder" / "settings.preferences_pb";
    haveSettings(settingsWith(accessCodeConfig("org-c")));
    create();
    resume();
    EXPECT_EQ(tokensSent(), 1U);
    EXPECT_THAT(log.messages(LogLevel::ERROR), Contains("Failed to send FirebaseMobile to server"));
    EXPECT_THAT(log.messages(LogLevel::INFO), Not(Contains("Successfully sent FirebaseMobile to server")));
}

TEST_F(PushTokenKeeperTest, NoTokenMeansNothingIsSent) {
    pushTokens.token = std::nullopt;
    haveSettings(settingsWith(accessCodeConfig("org-c")));
    create();
    resume();
    EXPECT_EQ(tokensSent(), 0U);
}

}  // namespace
}  // namespace tallyvane::upkeep
