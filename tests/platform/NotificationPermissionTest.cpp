/*
 * Tests how an answering, missing or silent D-Bus notification service turns into a permission
 * status, using a private bus for each test. Coroutines are started on `main`, which makes
 * progress only while a test or helper runs it, and the permission object gets the executor of a
 * separate pool. The time-out follows a manual clock that the test advances by hand. The last
 * suite replaces the bus with a fake and checks what granted and requestable become for each
 * status.
 */
#include "platform/linux/DbusNotificationPermission.h"

#include "core/utility/CancellableTimer.h"
#include "core/utility/IoPool.h"
#include "core/utility/ManualClock.h"
#include "core/views/permissions/PermissionFlows.h"
#include "tests/fixtures/FakePermissions.h"
#include "tests/fixtures/PrivateDbus.h"
#include "tests/fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <memory>
#include <optional>

namespace tallyvane::platform::linux {
namespace {

using namespace std::chrono_literals;
using Status = std::optional<NotificationAuthorizationStatus>;

// A coroutine on the test's main context and what it ended with.
template <typename T>
struct Outcome {
    bool done = false;
    // For Status this is an optional inside an optional: the outer one says that the coroutine
    // ended, the inner one whether there was a status.
    std::optional<T> value;
};

// Returns at once; the operation advances when `main` is run. Caller and completion handler share
// the outcome, so it stays alive whichever lets go first.
template <typename T>
std::shared_ptr<Outcome<T>> start(boost::asio::io_context& main, utility::Awaitable<T> operation) {
    auto outcome = std::make_shared<Outcome<T>>();
    boost::asio::co_spawn(main, std::move(operation), [outcome](std::exception_ptr error, T value) {
        // Thrown from the handler, the exception comes out of the call that runs `main`, so the
        // test fails instead of waiting for a result.
        if (error) std::rethrow_exception(error);
        outcome->value = std::move(value);
        outcome->done = true;
    });
    return outcome;
}

// Runs the main context until `ready` holds, waiting for work from the bus threads; false if it never does.
bool runUntil(boost::asio::io_context& main, const std::function<bool()>& ready) {
    // At most 2000 turns of up to 5 ms each bound the wait to roughly ten seconds. The restart is
    // needed because a context that ran out of work stays stopped.
    for (int turn = 0; turn < 2000 && !ready(); ++turn) {
        main.restart();
        main.run_for(5ms);
    }
    return ready();
}

class DbusNotificationPermissionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so a machine without the daemon
        // reports a skip, not a failure.
        if (!bus.running()) GTEST_SKIP() << "dbus-daemon could not be started (Debian package dbus-daemon)";
    }
    // TearDown comes before the members are destroyed, so the pool is told to stop while the bus
    // and the clock still exist.
    void TearDown() override { pool.stop(); }

    Status statusNow(DbusNotificationPermission& permission) {
        auto outcome = start(main, permission.getNotificationPermissionStatus());
        EXPECT_TRUE(runUntil(main, [&] { return outcome->done; }));
        // A query that never ended and one that ended without a status both give nullopt here; the
        // check above tells them apart.
        return outcome->value.value_or(Status{});
    }

    // Declared before `bus`, which is given its path, and so destroyed after it.
    fixtures::TempFolder folder;
    fixtures::PrivateSessionBus bus{folder.path()};
    utility::IoPool pool{1};
    boost::asio::io_context main;
    // After the contexts: a sleeper left on it holds a timer of theirs, which must go first.
    utility::ManualClock clock;
};

TEST_F(DbusNotificationPermissionTest, AnsweringNotificationServiceMeansAuthorized) {
    std::string whyNot;
    auto daemon = fixtures::DbusMock::start(bus, "notification_daemon", "org.freedesktop.Notifications",
                                            folder / "dbusmock.log", whyNot);
    if (!daemon) GTEST_SKIP() << "no notification service mock: " << whyNot;
    DbusNotificationPermission permission(pool.executor(), clock, {.busAddress = bus.address()});

    EXPECT_EQ(statusNow(permission), NotificationAuthorizationStatus::Authorized);
    auto granted = start(main, permission.isNotificationPermissionGranted());
    auto requestable = start(main, permission.canRequestNotificationPermission());
    // Both queries are under way at once, each with its own outcome, so the wait has to cover
    // both.
    ASSERT_TRUE(runUntil(main, [&] { return granted->done && requestable->done; }));
    EXPECT_TRUE(*granted->value);
    EXPECT_FALSE(*requestable->value) << "the desktop never asks the user";
}

// The bus is running but no service has been started on it. The status is therefore nullopt and
// not Denied, yet the flow must still end in the denied alert.
TEST_F(DbusNotificationPermissionTest, NoServiceGivesNoStatusAndARequestShowsTheSettingsDialog) {
    DbusNotificationPermission permission(pool.executor(), clock, {.busAddress = bus.address()});
    EXPECT_EQ(statusNow(permission), std::nullopt);

    utility::EventStream<bool> requests;
    int granted = 0;
    views::permissions::NotificationPermission flow(
        main.get_executor(), requests, views::permissions::notificationPermissionFlow(permission),
        {.onPermissionGranted = [&granted] { ++granted; }});
    flow.onResume();
    utility::CoroutineScope events(main.get_executor(), "test events");
    events.launch(requests.emit(true));
    // The alert depends on a reply that comes by way of the bus, so `main` is run until it
    // appears.
    EXPECT_TRUE(runUntil(main, [&] {
        return flow.activeAlert().value() ==
               views::permissions::NotificationPermissionActiveAlert::NOTIFICATION_DENIED;
    }));
    EXPECT_EQ(granted, 0);
}

// The address names a socket that was not created; a failed connection gives the same result as a
// missing service.
TEST_F(DbusNotificationPermissionTest, NoBusGivesNoStatus) {
    DbusNotificationPermission permission(pool.executor(), clock,
                                          {.busAddress = "unix:path=" + (folder / "no-bus").string()});
    EXPECT_EQ(statusNow(permission), std::nullopt);
}

TEST_F(DbusNotificationPermissionTest,
       AServiceThatNeverAnswersGivesNoStatusAfterTheTimeOutWithoutBlockingMain) {
    fixtures::SilentDbusService silent(bus.address(), "org.freedesktop.Notifications");
    DbusNotificationPermission permission(pool.executor(), clock, {.busAddress = bus.address()});
    int ticks = 0;
    // Ticks once per 100 ms of the manual clock on `main`, which makes it visible whether that
    // context is still being served.
    utility::CancellableTimer ticking(main.get_executor(), clock, 100, 100, [&ticks] { ++ticks; });
    ticking.start();

    auto outcome = start(main, permission.getNotificationPermissionStatus());
    // The call has reached the service and both the ticking timer and the time-out wait on the clock.
    ASSERT_TRUE(runUntil(main, [&] { return silent.callsTaken() == 1 && clock.sleeperCount() == 2; }));
    // Nine steps of 100 ms bring the clock to 900 ms, just short of the time-out. Running `main`
    // after each step lets the timer fire and wait again before the clock moves on.
    for (int step = 0; step < 9; ++step) {
        clock.advance(100ms);
        main.restart();
        main.poll();
    }
    EXPECT_EQ(ticks, 9) << "main kept running while the query waited";
    EXPECT_FALSE(outcome->done);

    // The tenth step reaches 1000 ms: the time-out ends the query, and the timer adds its tenth
    // tick.
    clock.advance(100ms);
    ASSERT_TRUE(runUntil(main, [&] { return outcome->done; }));
    // The outer optional is filled and the inner one is empty: the query ended, but without a
    // status.
    EXPECT_EQ(*outcome->value, std::nullopt);
    EXPECT_EQ(ticks, 10);
}

struct StatusCase {
    std::string name;
    // Empty when the service gave no answer.
    Status status;
    bool granted;
    bool requestable;
};

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.name;
}

class NotificationStatusTest : public ::testing::TestWithParam<StatusCase> {};

// The status is set on the fake, so neither bus nor clock is needed.
TEST_P(NotificationStatusTest, GrantedAndRequestableFollowTheStatus) {
    fixtures::FakeNotificationPermission permission;
    permission.status = GetParam().status;
    boost::asio::io_context main;
    auto granted = start(main, permission.isNotificationPermissionGranted());
    auto requestable = start(main, permission.canRequestNotificationPermission());
    // Returns when both coroutines have ended and no work is left, so their values can be read
    // directly.
    main.run();
    EXPECT_EQ(*granted->value, GetParam().granted);
    EXPECT_EQ(*requestable->value, GetParam().requestable);
}

// Only Authorized counts as granted, and only NotDetermined can still be requested. Provisional
// and Ephemeral are neither, and a missing answer gives the same two results as Denied.
INSTANTIATE_TEST_SUITE_P(
    Statuses, NotificationStatusTest,
    ::testing::Values(StatusCase{"NotDetermined", NotificationAuthorizationStatus::NotDetermined, false,
                                 true},
                      StatusCase{"Denied", NotificationAuthorizationStatus::Denied, false, false},
                      StatusCase{"Authorized", NotificationAuthorizationStatus::Authorized, true, false},
                      StatusCase{"Provisional", NotificationAuthorizationStatus::Provisional, false, false},
                      StatusCase{"Ephemeral", NotificationAuthorizationStatus::Ephemeral, false, false},
                      StatusCase{"NoAnswer", std::nullopt, false, false}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::platform::linux
