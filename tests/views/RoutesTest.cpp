/*
 * Checks the text forms of a Route: the destination pattern with placeholders, the readable text
 * with the actual values, and the short screen name. The screen name is reached by two paths, by
 * cutting down the destination pattern and directly from the route, and both must agree.
 */
#include "core/views/Routes.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyvane::views {
namespace {

struct Case {
    std::string name;
    Route route;
    std::string destination;
    std::string text;
    std::string screen;
};

class RoutesTest : public ::testing::TestWithParam<Case> {};

// For PendingTaskView{"7"} the pattern keeps {pendingTaskId} while the text shows 7. Required
// arguments follow a slash and optional ones a question mark, and the screen name drops both.
TEST_P(RoutesTest, TextsAndScreenName) {
    const Case& c = GetParam();
    EXPECT_EQ(destinationRoute(c.route), c.destination);
    EXPECT_EQ(routeText(c.route), c.text);
    EXPECT_EQ(screenNameOfRoute(destinationRoute(c.route)), c.screen);
    EXPECT_EQ(simpleName(c.route), c.screen);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, RoutesTest,
    ::testing::Values(
        Case{"Object", OnboardingView{}, "com.velmora.userapp.views.home.onboarding.OnboardingView",
             "com.velmora.userapp.views.home.onboarding.OnboardingView", "OnboardingView"},
        Case{"Required", PendingTaskView{"7"},
             "com.velmora.userapp.views.home.pendingTasks.pendingTask.PendingTaskView/{pendingTaskId}",
             "PendingTaskView(pendingTaskId=7)", "PendingTaskView"},
        Case{"OptionalAbsent", QuickActionsView{},
             "com.velmora.userapp.views.home.quickActions.QuickActionsView?pendingTaskId={pendingTaskId}",
             "QuickActionsView(pendingTaskId=null)", "QuickActionsView"},
        Case{"OptionalPresent", CreatePickupView{"a/b"},
             "com.velmora.userapp.views.home.quickActions.views.createPickup.CreatePickupView"
             "?pendingTaskId={pendingTaskId}",
             "CreatePickupView(pendingTaskId=a/b)", "CreatePickupView"},
        Case{"RobotTasks", RobotTasksView{"r1"},
             "com.velmora.userapp.views.home.robots.robotTasks.RobotTasksView/{robotId}",
             "RobotTasksView(robotId=r1)", "RobotTasksView"}),
    [](const auto& info) { return info.param.name; });

// The path is cut before the last dot is sought: "a.b/c.d" becomes "a.b" and then "b", whereas
// looking for the dot first would give "d". Text without separators comes back unchanged, and
// empty text stays empty.
TEST(ScreenNameOfRouteTest, CutsInTheOrderQueryBracePathThenLastDot) {
    EXPECT_EQ(screenNameOfRoute("a.b.C?x={x}"), "C");
    EXPECT_EQ(screenNameOfRoute("a.b.C/{x}"), "C");
    EXPECT_EQ(screenNameOfRoute("Plain"), "Plain");
    EXPECT_EQ(screenNameOfRoute("a.b/c.d"), "b");
    EXPECT_EQ(screenNameOfRoute(""), "");
}

TEST(RoutesTest, TheFourHomeTabs) {
    EXPECT_TRUE(isHomeTab(PendingTasksView{}));
    EXPECT_TRUE(isHomeTab(QuickActionsView{"1"}));
    EXPECT_TRUE(isHomeTab(RobotsView{}));
    EXPECT_TRUE(isHomeTab(PrintTasksView{}));
    EXPECT_FALSE(isHomeTab(OnboardingView{}));
    EXPECT_FALSE(isHomeTab(SettingsView{}));
    // Pins the number of route alternatives, so adding one fails here and prompts a look at
    // whether it is a home tab.
    EXPECT_EQ(std::variant_size_v<Route>, 12U);
}

}  // namespace
}  // namespace tallyvane::views
