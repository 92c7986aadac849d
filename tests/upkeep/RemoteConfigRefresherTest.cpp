/*
 * Checks when the remote config refresher fetches, using a manual clock and a fetch counter in the
 * remote config fake. The fixture starts the refresher once and then resumes and pauses it,
 * settling after each call so that its timers are in place before the clock moves.
 */
#include "core/upkeep/RemoteConfigRefresher.h"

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

// The refresher, started, and resumed and paused as the app comes and goes.
class RefresherFixture : public UpkeepFixture {
public:
    void create() {
        remoteConfigRefresher().start();
        settle();
    }
    void resume() {
        remoteConfigRefresher().resume();
        settle();
    }
    void pause() {
        remoteConfigRefresher().pause();
        settle();
    }
};

class RemoteConfigRefresherTest : public ::testing::Test, public RefresherFixture {};

TEST(RemoteConfigRefresherOptionsTest, DefaultsAreTheProductPeriods) {
    EXPECT_EQ(RemoteConfigRefresher::Options{}.refreshInterval, 3'600'000ms);
}

TEST_F(RemoteConfigRefresherTest, RemoteConfigurationRefreshesEveryIntervalAndNotAfterAnEarlyPause) {
    // Has to be set before create(), which builds the refresher from these options.
    remoteConfigOptions.refreshInterval = 10'000ms;
    create();
    resume();
    advance(1000ms);
    pause();
    // The clock now stands at 11,000 ms, past the 10,000 ms at which the first fetch would have
    // come without the pause.
    advance(10'000ms);
    EXPECT_EQ(remoteConfig.fetchCount, 0);

    resume();
    // Resuming begins a whole new interval: from 11,000 ms the fetch is due at 21,000 ms, so at
    // 20,900 ms there is still none.
    advance(9900ms);
    EXPECT_EQ(remoteConfig.fetchCount, 0);
    advance(100ms);
    EXPECT_EQ(remoteConfig.fetchCount, 1);
    // The fetch itself still happens and is counted; the failure comes from the callback that
    // stores the link.
    failLinkStore = true;
    advance(10'000ms);
    EXPECT_EQ(remoteConfig.fetchCount, 2);
    EXPECT_THAT(log.messages(LogLevel::ERROR), Contains("Failed to refresh remote config"));
}

}  // namespace
}  // namespace tallyvane::upkeep
