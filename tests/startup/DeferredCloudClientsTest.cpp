/*
 * Checks that the deferred auth, contact and print services put off building their real client
 * until a call needs it. The tests hand a wrapper a factory lambda that counts its runs or keeps a
 * raw pointer to the fake it made, drive coroutines to their end on the fixture's io_context and
 * then look at the fake. The last test leaves the fakes aside and asks the program's own factory
 * for an auth client.
 */
#include "core/app/AppState.h"
#include "core/di/CloudClientsPlugin.h"
#include "core/di/DeferredAuthGrpcService.h"
#include "core/di/DeferredContactGrpcService.h"
#include "core/di/DeferredPrintGrpcService.h"
#include "core/resources/Resources.h"
#include "core/utility/ManualClock.h"
#include "tests/fakes/FakeCloudServices.h"
#include "tests/support/RunToEnd.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <optional>
#include <stdexcept>

namespace tallyvane::di {
namespace {

struct NoAnalytics : remote::IAnalyticsEventSink {
    void logEvent(const std::string&, const remote::AnalyticsParameters&) override {}
};

class DeferredCloudClientsTest : public ::testing::Test {
protected:
    // Runs `work` on the test's executor to its end; rethrows what it threw.
    template <class Work>
    void run(Work work) {
        // `work` is a parameter, so the closure outlives the coroutine it returns. A coroutine
        // lambda reads its captures through the closure, and a temporary one would be gone at the
        // first suspension.
        testing::runToEnd(io, work());
    }

    boost::asio::io_context io;
    // Factory runs in the current test; gtest makes a new fixture for each test, so the count
    // starts at 0.
    int built = 0;
};

TEST_F(DeferredCloudClientsTest, TheClientIsBuiltOnTheFirstCallOnlyAndThenServesEveryCall) {
    fakes::FakeAuthGrpcService* made = nullptr;
    DeferredAuthGrpcService auth([&] {
        ++built;
        auto client = std::make_unique<fakes::FakeAuthGrpcService>();
        client->organization.id = "org-7";
        // Taken before ownership leaves with the return, so the test can look at the fake behind
        // the wrapper.
        made = client.get();
        return client;
    });
    EXPECT_EQ(built, 0);
    std::optional<models::OrganizationInfo> first;
    run([&]() -> utility::Awaitable<void> {
        auto validating = auth.validateAccessCode("1234");
        first = co_await std::move(validating);
    });
    run([&]() -> utility::Awaitable<void> {
        auto validating = auth.validateAccessCode("5678");
        co_await std::move(validating);
    });
    EXPECT_EQ(built, 1);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->id, "org-7");
    // Both codes in one fake, in call order, show that the second call did not go to a second
    // client.
    EXPECT_EQ(made->validatedCodes, (std::vector<std::string>{"1234", "5678"}));
    run([&]() -> utility::Awaitable<void> { co_await auth.shutdownChannel(); });
    EXPECT_EQ(made->shutdownCount, 1);
}

TEST_F(DeferredCloudClientsTest, ClosingAClientNeverUsedBuildsNothing) {
    DeferredAuthGrpcService auth([&] {
        ++built;
        return std::make_unique<fakes::FakeAuthGrpcService>();
    });
    DeferredContactGrpcService contact([&] {
        ++built;
        return std::make_unique<fakes::FakeContactGrpcService>();
    });
    DeferredPrintGrpcService print([&] {
        ++built;
        return std::make_unique<fakes::FakePrintGrpcService>();
    });
    // None of the three has a client yet, so there is nothing to close, and a close must not build
    // one just to shut it down. The factories share one counter, so a single 0 covers them all.
    run([&]() -> utility::Awaitable<void> {
        co_await auth.shutdownChannel();
        co_await contact.shutdownChannel();
        co_await print.shutdownChannel();
    });
    EXPECT_EQ(built, 0);
}

TEST_F(DeferredCloudClientsTest, ContactAndPrintCallsReachTheBuiltClient) {
    fakes::FakeContactGrpcService* contactMade = nullptr;
    fakes::FakePrintGrpcService* printMade = nullptr;
    DeferredContactGrpcService contact([&] {
        auto client = std::make_unique<fakes::FakeContactGrpcService>();
        contactMade = client.get();
        return client;
    });
    DeferredPrintGrpcService print([&] {
        auto client = std::make_unique<fakes::FakePrintGrpcService>();
        client->prints.push_back(models::PrintTask{});
        // The id marks the task, so the 12 read back below can only come from this fake.
        client->prints.back().id = 12;
        printMade = client.get();
        return client;
    });
    std::vector<models::PrintTask> prints;
    run([&]() -> utility::Awaitable<void> {
        auto adding = contact.addMobile("token-1");
        co_await std::move(adding);
        prints = co_await print.getPrints();
    });
    // Stops the test here if the factory never ran, before the null pointer is read.
    ASSERT_NE(contactMade, nullptr);
    EXPECT_EQ(contactMade->addedTokens, (std::vector<std::string>{"token-1"}));
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].id, 12);
    EXPECT_EQ(printMade->getPrintsCount, 1);
}

TEST_F(DeferredCloudClientsTest, AClientThatCannotBeBuiltFailsTheCallAndTheNextCallTriesAgain) {
    DeferredAuthGrpcService auth([&]() -> std::unique_ptr<cloud::IAuthGrpcService> {
        // The count goes up before the throw, so a failed attempt counts too: attempt 1 throws,
        // attempt 2 builds, and the total is 2.
        if (++built == 1) throw std::runtime_error("plugin missing");
        return std::make_unique<fakes::FakeAuthGrpcService>();
    });
    EXPECT_THROW(run([&]() -> utility::Awaitable<void> { co_await auth.validateAccessCode("1"); }),
                 std::runtime_error);
    run([&]() -> utility::Awaitable<void> { co_await auth.validateAccessCode("1"); });
    EXPECT_EQ(built, 2);
}

TEST_F(DeferredCloudClientsTest, TheProgramsCloudPluginBuildsRealClients) {
    const cloud::CloudClientFactory& factory = cloudClientFactory();
    // Compares addresses: asking again must give the same factory object, not an equal one.
    EXPECT_EQ(&factory, &cloudClientFactory());
    app::AppState appState;
    NoAnalytics analytics;
    utility::ManualClock clock;
    std::unique_ptr<cloud::IAuthGrpcService> auth =
        factory.auth(appState, analytics, resources::Resources::current(), io.get_executor(), clock);
    ASSERT_NE(auth, nullptr);
    // Only the close is run, so the test makes no service call on the real client.
    run([&]() -> utility::Awaitable<void> { co_await auth->shutdownChannel(); });
}

}  // namespace
}  // namespace tallyvane::di
