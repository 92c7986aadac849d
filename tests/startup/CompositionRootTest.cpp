#include "core/analytics/FirebaseAnalyticsTracker.h"
#include "core/di/CompositionRoot.h"
#include "core/di/Lazy.h"
#include "tests/fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <thread>

namespace tallyvane::di {
namespace {

struct NoAnalytics : remote::IAnalyticsEventSink {
    void logEvent(const std::string&, const remote::AnalyticsParameters&) override {}
};

class CompositionRootTest : public ::testing::Test {
protected:
    CompositionRoot::Settings settings() {
        return {.main = main.get_executor(),
                .io = io.get_executor(),
                .appState = &appState,
                .analytics = &analytics,
                .dataFolder =
                    [this] {
                        ++dataFolderAsked;
                        return folder / "data";
                    },
                .keyFile = folder / "keys/secret_encryption_key"};
    }

    fixtures::TempFolder folder;
    boost::asio::io_context main;
    boost::asio::io_context io;
    app::AppState appState;
    NoAnalytics analytics;
    std::atomic<int> dataFolderAsked{0};
};

TEST_F(CompositionRootTest, BuildsNothingUntilAsked) {
    CompositionRoot root(settings());
    EXPECT_EQ(dataFolderAsked, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "data"));
    EXPECT_FALSE(std::filesystem::exists(folder / "keys"));
}

TEST_F(CompositionRootTest, EveryServiceIsBuiltOnceAndSharedByItsDependants) {
    CompositionRoot root(settings());
    EXPECT_EQ(&root.dataStoreRepository(), &root.dataStoreRepository());
    EXPECT_EQ(&root.preferenceFile(), &root.preferenceFile());
    EXPECT_EQ(&root.roomDB(), &root.roomDB());
    EXPECT_EQ(&root.keyStore(), &root.keyStore());
    EXPECT_EQ(&root.oldPrintTaskDAO(), &root.roomDB().oldPrintTaskDAO());
    EXPECT_EQ(&root.oldPrintTaskRepository(), &root.oldPrintTaskRepository());
    EXPECT_EQ(&root.mdnsService(), &root.mdnsService());
    EXPECT_EQ(&root.websocketClient(), &root.websocketClient());
    EXPECT_EQ(&root.appStateUtilityService(), &root.appStateUtilityService());
    EXPECT_EQ(&root.grpcUtility(), &root.grpcUtility());
    EXPECT_EQ(&root.appState(), &appState);
    EXPECT_EQ(&root.resources(), &resources::Resources::current());
    EXPECT_EQ(root.keyStore().keyFile(), folder / "keys/secret_encryption_key");
}

TEST_F(CompositionRootTest, ServicesWorkTogetherOnTheDataFolder) {
    CompositionRoot root(settings());
    models::PrintTask task;
    task.id = 41;
    task.robotServiceName = "venue";
    auto work = [&]() -> utility::Awaitable<std::vector<models::PrintTask>> {
        co_await root.oldPrintTaskRepository().upsert(task);
        co_return co_await root.oldPrintTaskRepository().getAll(std::nullopt, std::string("venue"));
    };
    std::optional<std::vector<models::PrintTask>> stored;
    boost::asio::co_spawn(main, work(), [&](std::exception_ptr error, std::vector<models::PrintTask> result) {
        if (error) std::rethrow_exception(error);
        stored = std::move(result);
    });
    // The database work runs on the I/O executor and the caller resumes on the main one: drive both.
    for (int turn = 0; turn < 1000 && !stored; ++turn) {
        main.restart();
        main.poll();
        io.restart();
        io.poll();
    }
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ((*stored)[0].id, 41);
    EXPECT_TRUE(std::filesystem::exists(folder / "data/DB.db"));
}

TEST_F(CompositionRootTest, EveryViewModelRequestGetsANewOne) {
    CompositionRoot root(settings());
    auto first = root.onboardingViewModel();
    auto second = root.onboardingViewModel();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    auto byRoute = root.viewModelFor(views::OnboardingView{});
    EXPECT_NE(byRoute, first);
    EXPECT_NE(dynamic_cast<views::onboarding::OnboardingViewModel*>(byRoute.get()), nullptr);
}

TEST_F(CompositionRootTest, ScreensWithoutAViewModelInThisBuildGetNone) {
    CompositionRoot root(settings());
    EXPECT_EQ(root.viewModelFor(views::AboutView{}), nullptr);
}

TEST_F(CompositionRootTest, RefusesSettingsWithoutTheRequiredCollaborators) {
    auto withoutMain = settings();
    withoutMain.main = {};
    EXPECT_THROW(CompositionRoot{withoutMain}, std::invalid_argument);
    auto withoutState = settings();
    withoutState.appState = nullptr;
    EXPECT_THROW(CompositionRoot{withoutState}, std::invalid_argument);
}

TEST(LazyTest, ConcurrentRequestsBuildOneInstance) {
    Lazy<int> lazy;
    std::atomic<int> built{0};
    std::vector<std::thread> threads;
    std::vector<int*> seen(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            seen[i] = &lazy.get([&] {
                ++built;
                return std::make_unique<int>(7);
            });
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(built, 1);
    for (int* pointer : seen) EXPECT_EQ(pointer, seen[0]);
}

TEST(LazyTest, AFailedBuildReachesTheAskerAndIsTriedAgain) {
    Lazy<int> lazy;
    EXPECT_THROW(lazy.get([]() -> std::unique_ptr<int> { throw std::runtime_error("not yet"); }), std::runtime_error);
    EXPECT_FALSE(lazy.isBuilt());
    EXPECT_EQ(lazy.get([] { return std::make_unique<int>(3); }), 3);
    EXPECT_TRUE(lazy.isBuilt());
}

}  // namespace
}  // namespace tallyvane::di
