#include "core/views/Navigator.h"
#include "core/views/app/AppViewModel.h"
#include "core/views/root/RootModel.h"
#include "tests/app_view_model/AppViewModelFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace tallyvane::views::app {
namespace {

using models::RobotServerConnectionConfig;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using namespace testing;  // NOLINT: the fixture's helpers
using namespace std::chrono_literals;

struct StartCase {
    std::string name;
    std::optional<RobotServerConnectionConfig> saved;
    std::string firstScreen;
};

// The start as the program makes it: the saved settings loaded, then in one go the root view model, the
// navigator on the start route and the root's rules, before the main executor runs anything.
class StartRouteTest : public ::testing::TestWithParam<StartCase>, public AppViewModelFixture {
protected:
    ~StartRouteTest() override {
        root.reset();
        navigator.reset();
    }

    void start() {
        haveSettings(settingsWith(GetParam().saved));
        viewModel = std::make_unique<AppViewModel>(upkeep(), utilityService, appState, flags,
                                                   io.get_executor(), clock, platform, options);
        navigator = std::make_unique<Navigator>(
            [](const Route&) { return std::shared_ptr<ViewModelWithLifecycle>(); }, nullptr,
            [] { return std::chrono::nanoseconds(0); }, root::RootModel::startRoute(GetParam().saved));
        root = std::make_unique<root::RootModel>(*navigator, viewModel->state(), appState, strings,
                                                 io.get_executor());
        navigator->setHostResumed(true);
        resume();
    }

    std::vector<std::string> screensShown() const {
        std::vector<std::string> shown;
        const std::string prefix = "Navigated to screen: ";
        for (const auto& message : log.messages())
            if (message.starts_with(prefix)) shown.push_back(message.substr(prefix.size()));
        return shown;
    }

    std::unique_ptr<Navigator> navigator;
    std::unique_ptr<root::RootModel> root;
};

// A saved connection opens on its first tab and the onboarding is never shown on the way, neither before
// the tab loop's first pass nor once the onboarding decision is made; without one the onboarding is the
// start.
TEST_P(StartRouteTest, OpensOnTheFirstTabTheSavedConnectionAllows) {
    start();
    advance(3000ms);
    EXPECT_THAT(screensShown(), ElementsAre(GetParam().firstScreen));
    ASSERT_EQ(navigator->backStack().value().size(), 1u);
    EXPECT_EQ(simpleName(navigator->backStack().value().front().route), GetParam().firstScreen);
}

INSTANTIATE_TEST_SUITE_P(
    Saved, StartRouteTest,
    ::testing::Values(StartCase{"RobotServer", robotConfig("Zorv-A"), "PendingTasksView"},
                      StartCase{"AccessCodeOnly", accessCodeConfig("org-1"), "PrintTasksView"},
                      StartCase{"None", std::nullopt, "OnboardingView"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::views::app
