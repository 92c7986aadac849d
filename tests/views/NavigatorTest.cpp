/*
 * Checks the navigator's back stack, the lifecycle hooks of its view models, its debounce of back
 * moves, and what it logs and reports for each screen shown. The factory gives every entry a probe
 * view model that writes its hooks into one shared list, so the order across screens can be
 * compared as a whole. Time comes from a manual clock, so debounce limits are met to the
 * millisecond. Analytics go through the real tracker into a recording client. Table tests replay a
 * list of moves and compare the resulting stack, written as route texts from bottom to top.
 */
#include "core/views/Navigator.h"

#include "core/analytics/FirebaseAnalyticsTracker.h"
#include "core/utility/ManualClock.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>
#include <boost/asio/io_context.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tallyvane::views {
namespace {

using namespace std::chrono_literals;
using utility::LogLevel;

// What the analytics service would receive; the navigator reaches it through the real tracker.
class RecordingAnalytics : public analytics::IAnalyticsClient {
public:
    // Keeps name and parameters together in call order, so a test can check both what was sent and
    // how often.
    void logEvent(const std::string& name, const analytics::AnalyticsClientParameters& parameters) override {
        events.push_back({name, parameters});
    }
    std::vector<std::pair<std::string, analytics::AnalyticsClientParameters>> events;
};

// Records its hooks as "<screen> <hook>" so one list shows the order across entries.
class ProbeViewModel : public ViewModelWithLifecycle {
public:
    // Calls onCreate itself once the members are set. A virtual call from the base constructor
    // would not reach this class, and the hook needs the screen name and the list. The list is
    // held by reference and must outlive the view model.
    ProbeViewModel(utility::MainExecutor main, std::string screen, std::vector<std::string>& events)
        : ViewModelWithLifecycle(std::move(main)), m_screen(std::move(screen)), m_events(events) {
        onCreate();
    }
    void onCreate() override { record("onCreate"); }
    void onResume() override { record("onResume"); }
    void onPause() override { record("onPause"); }
    void onDestroy() override { record("onDestroy"); }

private:
    void record(const char* hook) { m_events.push_back(m_screen + " " + hook); }
    std::string m_screen;
    std::vector<std::string>& m_events;
};

class NavigatorTest : public ::testing::Test {
protected:
    // Moves the clock away from its starting point before a navigator exists, so no test works at
    // the clock's initial time.
    NavigatorTest() { clock.advance(10s); }

    // The screen name of each probe is its route text with arguments filled in, the same text that
    // screens() lists. The closure keeps a pointer to the fixture, so the navigator must not
    // outlive the test.
    Navigator::ViewModelFactory factory() {
        return [this](const Route& route) {
            return std::make_shared<ProbeViewModel>(io.get_executor(), routeText(route), events);
        };
    }
    // Hands the navigator the manual clock as a plain count of nanoseconds, so its idea of elapsed
    // time changes only when a test advances the clock.
    Navigator::SteadyNow steady() {
        return [this] {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(clock.now().time_since_epoch());
        };
    }
    std::unique_ptr<Navigator> make(Route start = OnboardingView{}) {
        auto navigator = std::make_unique<Navigator>(factory(), &tracker, steady(), start);
        // Without this the window counts as hidden, and entries would be created but not resumed.
        navigator->setHostResumed(true);
        return navigator;
    }
    // Reads the stack from bottom to top, so the last name is the screen on display.
    static std::vector<std::string> screens(const Navigator& navigator) {
        std::vector<std::string> names;
        for (const auto& entry : navigator.backStack().value()) names.push_back(routeText(entry.route));
        return names;
    }

    // The service is declared before the tracker that is built on it. Navigators are locals of the
    // tests, so they are destroyed before these members, which their probes and callbacks still
    // refer to.
    boost::asio::io_context io;
    utility::ManualClock clock;
    RecordingAnalytics service;
    analytics::FirebaseAnalyticsTracker tracker{service};
    std::vector<std::string> events;
};

// Routes without arguments have their full dotted name as route text. Routes with arguments print
// as in PendingTaskView(pendingTaskId=1), so the tables below mix both forms.
constexpr auto kOnboarding = "com.velmora.userapp.views.home.onboarding.OnboardingView";
constexpr auto kPendingTasks = "com.velmora.userapp.views.home.pendingTasks.PendingTasksView";
constexpr auto kRobots = "com.velmora.userapp.views.home.robots.RobotsView";
constexpr auto kPrintTasks = "com.velmora.userapp.views.home.printTasks.PrintTasksView";
constexpr auto kSettings = "com.velmora.userapp.views.menu.settings.SettingsView";

TEST_F(NavigatorTest, StartsOnTheStartRouteAndReportsTheScreenOnce) {
    // The sink has to be in place before make(), because the start screen is reported while the
    // navigator is being set up.
    testing::RecordingLogSink log;
    auto navigator = make();
    EXPECT_EQ(screens(*navigator), std::vector<std::string>{kOnboarding});
    EXPECT_EQ(log.messages(LogLevel::INFO), std::vector<std::string>{"Navigated to screen: OnboardingView"});
    // Making the navigator and resuming its host must together give one report, not one for each
    // step.
    ASSERT_EQ(service.events.size(), 1U);
    EXPECT_EQ(service.events[0].first, "screen_view");
    EXPECT_EQ(service.events[0].second,
              (analytics::AnalyticsClientParameters{{"screen_class", std::string("OnboardingView")},
                                                    {"screen_name", std::string("OnboardingView")}}));
    EXPECT_EQ(events, (std::vector<std::string>{std::string(kOnboarding) + " onCreate",
                                                std::string(kOnboarding) + " onResume"}));
}

// The report after an arrival, from the destination's route text.
struct ScreenReportCase {
    std::string name;
    std::string destinationRoute;
    std::optional<std::string> screen;  // absent: no log line and no screen view
};

// GoogleTest finds this by argument lookup and prints the case name when a test fails, instead of
// the raw bytes of the struct.
void PrintTo(const ScreenReportCase& c, std::ostream* out) {
    *out << c.name;
}

// Calls the reporting function directly, without a navigator, so route texts that no real screen
// has can be tried too.
class NavigatorScreenReportTest : public ::testing::TestWithParam<ScreenReportCase> {};

TEST_P(NavigatorScreenReportTest, ReportsTheScreenNameThroughTheTrackersScreenView) {
    const ScreenReportCase& c = GetParam();
    RecordingAnalytics service;
    analytics::FirebaseAnalyticsTracker tracker(service);
    testing::RecordingLogSink log;
    logScreenNavigation(c.destinationRoute, &tracker);
    // A blank screen name must leave no trace at all, neither in the log nor in the analytics.
    if (!c.screen) {
        EXPECT_TRUE(log.messages(LogLevel::INFO).empty());
        EXPECT_TRUE(service.events.empty());
        return;
    }
    EXPECT_EQ(log.messages(LogLevel::INFO), std::vector<std::string>{"Navigated to screen: " + *c.screen});
    ASSERT_EQ(service.events.size(), 1U);
    EXPECT_EQ(service.events[0].first, "screen_view");
    EXPECT_EQ(service.events[0].second, (analytics::AnalyticsClientParameters{{"screen_class", *c.screen},
                                                                              {"screen_name", *c.screen}}));
}

// The screen name is what follows the last dot of the route, cut before its arguments:
// RobotTasksView/{robotId} gives RobotTasksView, and
// QuickActionsView?pendingTaskId={pendingTaskId} gives QuickActionsView. If only blanks or nothing
// remain, there is no screen to report.
INSTANTIATE_TEST_SUITE_P(
    Routes, NavigatorScreenReportTest,
    ::testing::Values(
        ScreenReportCase{"PlainRoute", kSettings, "SettingsView"},
        ScreenReportCase{"RequiredArgument",
                         "com.velmora.userapp.views.home.robots.robotTasks.RobotTasksView/{robotId}",
                         "RobotTasksView"},
        ScreenReportCase{"OptionalArgument",
                         "com.velmora.userapp.views.home.quickActions.QuickActionsView"
                         "?pendingTaskId={pendingTaskId}",
                         "QuickActionsView"},
        ScreenReportCase{"EmptyName", "com.velmora.", std::nullopt},
        ScreenReportCase{"SpaceName", "com.velmora. ", std::nullopt},
        // Every white-space character makes a name blank, not only spaces, tabs and line breaks.
        ScreenReportCase{"FormFeedName", "com.velmora.\f", std::nullopt},
        ScreenReportCase{"VerticalTabName", "com.velmora.\v", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(NavigatorWithoutTrackerTest, StillLogsTheScreen) {
    testing::RecordingLogSink log;
    // The tracker is optional: a null pointer skips the analytics but must not suppress the log
    // line.
    logScreenNavigation(kSettings, nullptr);
    EXPECT_EQ(log.messages(LogLevel::INFO), std::vector<std::string>{"Navigated to screen: SettingsView"});
}

struct NavigateCase {
    std::string name;
    std::vector<Route> before;  // pushed after the start route
    Route target;
    // May be empty, as it is in the cases without options, so the navigator has to check it before
    // calling it.
    std::function<void(NavOptions&)> builder;
    std::vector<std::string> after;
    bool topKept;  // the top entry is the same entry as before
};

// NavigatorTest already brings in ::testing::Test, so only the parameter interface is added;
// TestWithParam would add a second Test base.
class NavigatorNavigateTest : public NavigatorTest, public ::testing::WithParamInterface<NavigateCase> {};

TEST_P(NavigatorNavigateTest, MovesSingleTop) {
    const NavigateCase& c = GetParam();
    auto navigator = make();
    for (const Route& route : c.before) navigator->navigateToScreen(route);
    // The id is what tells an entry that stayed from a new one with an equal route; the list of
    // route texts alone could not show the difference.
    auto topBefore = navigator->currentBackStackEntry()->id;
    navigator->navigateToScreen(c.target, c.builder);
    EXPECT_EQ(screens(*navigator), c.after);
    EXPECT_EQ(navigator->currentBackStackEntry()->id == topBefore, c.topKept);
}

// Only the top entry matters for single top. An equal route on top is kept with its id, the same
// screen with other arguments replaces the top, and the same screen further down does not stop a
// push. With PendingTaskView 1 on top, going to PendingTaskView 2 leaves the stack at three
// entries but with a new top.
INSTANTIATE_TEST_SUITE_P(
    Navigate, NavigatorNavigateTest,
    ::testing::Values(
        NavigateCase{"PushesAnotherScreen", {}, SettingsView{}, {}, {kOnboarding, kSettings}, false},
        NavigateCase{
            "SkipsTheShownRouteObject", {SettingsView{}}, SettingsView{}, {}, {kOnboarding, kSettings}, true},
        NavigateCase{"KeepsOneCopyOfAnEqualRecord",
                     {PendingTasksView{}, PendingTaskView{"1"}},
                     PendingTaskView{"1"},
                     {},
                     {kOnboarding, kPendingTasks, "PendingTaskView(pendingTaskId=1)"},
                     true},
        NavigateCase{"ReplacesTheTopForAnotherArgument",
                     {PendingTasksView{}, PendingTaskView{"1"}},
                     PendingTaskView{"2"},
                     {},
                     {kOnboarding, kPendingTasks, "PendingTaskView(pendingTaskId=2)"},
                     false},
        NavigateCase{"StacksTheSameScreenWhenNotOnTop",
                     {QuickActionsView{}, PendingTaskView{"1"}},
                     QuickActionsView{"1"},
                     {},
                     {kOnboarding, "QuickActionsView(pendingTaskId=null)", "PendingTaskView(pendingTaskId=1)",
                      "QuickActionsView(pendingTaskId=1)"},
                     false},
        NavigateCase{"SingleTopWinsOverTheBuilder",
                     {PendingTaskView{"1"}},
                     PendingTaskView{"1"},
                     [](NavOptions& o) { o.launchSingleTop = false; },
                     {kOnboarding, "PendingTaskView(pendingTaskId=1)"},
                     true},
        NavigateCase{"PopUpToTheRootClearsTheStack",
                     {SettingsView{}},
                     PrintTasksView{},
                     [](NavOptions& o) {
                         // No destination stands for the root, and true removes that one as well,
                         // so the stack is emptied before PrintTasksView becomes its only entry.
                         o.popUpTo = NavOptions::PopUpTo{std::nullopt, true};
                     },
                     {kPrintTasks},
                     false},
        NavigateCase{"PopUpToADestinationKeepsIt",
                     {PendingTasksView{}, PendingTaskView{"1"}, QuickActionsView{"1"}},
                     PendingTasksView{},
                     [](NavOptions& o) {
                         // index() names the kind of route whatever its arguments, and false keeps
                         // the entry that is found. Both detail screens go, PendingTasksView is
                         // then on top, and single top keeps a second copy from being pushed.
                         // topKept is false because the top before the move was QuickActionsView.
                         o.popUpTo = NavOptions::PopUpTo{Route(PendingTasksView{}).index(), false};
                     },
                     {kOnboarding, kPendingTasks},
                     false}),
    [](const auto& info) { return info.param.name; });

TEST_F(NavigatorTest, NavigatingLogsFromAndTo) {
    auto navigator = make();
    testing::RecordingLogSink log;
    // The same move is made twice. The first arrives and logs both lines; the second finds an
    // equal route on top, so it logs the attempt but no new screen.
    navigator->navigateToScreen(PendingTaskView{"9"});
    navigator->navigateToScreen(PendingTaskView{"9"});
    auto info = log.messages(LogLevel::INFO);
    std::string from =
        "Navigating from: " + std::string(kOnboarding) + " to: PendingTaskView(pendingTaskId=9)";
    // The origin is written as the route pattern with its placeholder, while the target shows the
    // actual argument. The start screen has no arguments, so the first line cannot show this.
    std::string again =
        "Navigating from: "
        "com.velmora.userapp.views.home.pendingTasks.pendingTask.PendingTaskView/{pendingTaskId}"
        " to: PendingTaskView(pendingTaskId=9)";
    EXPECT_EQ(info, (std::vector<std::string>{from, "Navigated to screen: PendingTaskView", again}));
}

// Debounced back taps at the given times (ms after a settled start); the first move of the navigator is made
// long before them.
struct DebounceCase {
    std::string name;
    // Times count from the first tap and not from the tap before, and must not decrease.
    std::vector<std::pair<std::int64_t, bool>> taps;  // time, shouldDebounce
    std::vector<bool> popped;
};

class NavigatorDebounceTest : public NavigatorTest, public ::testing::WithParamInterface<DebounceCase> {};

TEST_P(NavigatorDebounceTest, RefusesABackMoveWithin600Ms) {
    const DebounceCase& c = GetParam();
    auto navigator = make();
    // Four screens above the start are more than any case pops, so a refused tap here can only
    // come from the debounce and not from an empty stack.
    for (Route route : {Route(PendingTasksView{}), Route(PendingTaskView{"1"}), Route(QuickActionsView{"1"}),
                        Route(CreatePickupView{"1"})})
        navigator->navigateToScreen(route);
    clock.advance(10s);
    testing::RecordingLogSink log;
    std::int64_t at = 0;
    std::vector<bool> popped;
    std::size_t refusals = 0;
    for (auto [time, debounce] : c.taps) {
        // Turns the absolute times into steps: taps at 0, 300 and 600 advance the clock by 0, 300
        // and 300 ms.
        clock.advance(std::chrono::milliseconds(time - at));
        at = time;
        popped.push_back(navigator->tryPopBackStack(debounce));
        if (!popped.back()) ++refusals;
    }
    EXPECT_EQ(popped, c.popped);
    // One warning for each refused tap and none for the others, which also shows that no refusal
    // passes silently.
    EXPECT_EQ(log.messages(LogLevel::WARNING),
              std::vector<std::string>(refusals, "Backstack operation too quick, ignoring."));
}

// The limit itself is allowed: 599 ms is refused and 600 ms passes. A refused tap leaves the
// stored time alone, so with taps at 0, 300 and 600 the last is measured from 0 and passes. A tap
// without debounce always tries to pop and still stores its time, so after one at 1 ms the tap at
// 500 is only 499 ms later and is refused.
INSTANTIATE_TEST_SUITE_P(Debounce, NavigatorDebounceTest,
                         ::testing::Values(DebounceCase{"Apart599", {{0, true}, {599, true}}, {true, false}},
                                           DebounceCase{"Apart600", {{0, true}, {600, true}}, {true, true}},
                                           DebounceCase{"RefusedTapDoesNotMoveTheTime",
                                                        {{0, true}, {300, true}, {600, true}},
                                                        {true, false, true}},
                                           DebounceCase{"UndebouncedPopsAndRecordsItsTime",
                                                        {{0, true}, {1, false}, {500, true}},
                                                        {true, true, false}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(NavigatorTest, TheFirstDebouncedBackMoveIsRefused) {
    auto navigator = make();
    navigator->navigateToScreen(SettingsView{});  // the first operation: the stored time starts here
    // The clock has not moved since the push, so a forward move counts towards the debounce of the
    // back move that follows.
    EXPECT_FALSE(navigator->tryPopBackStack(true));
    clock.advance(600ms);
    EXPECT_TRUE(navigator->tryPopBackStack(true));
}

TEST_F(NavigatorTest, BackWithNothingUnderneathLogsBothRoutesAndKeepsTheTime) {
    auto navigator = make();
    testing::RecordingLogSink log;
    // The start screen is the only entry, so the pop fails for want of a previous one. The log
    // then names the current route and null for the missing one, and the absence of a warning
    // shows that this is not treated as a tap made too quickly.
    EXPECT_FALSE(navigator->tryPopBackStack(true));
    EXPECT_EQ(log.messages(LogLevel::INFO),
              (std::vector<std::string>{"currentDestinationRoute: " + std::string(kOnboarding),
                                        "previousBackStackEntryRoute: null"}));
    EXPECT_TRUE(log.messages(LogLevel::WARNING).empty());
}

TEST_F(NavigatorTest, LifecycleOrderOnPushAndPop) {
    auto navigator = make();
    // Drops the hooks of the start screen, so the list below holds only what the push causes.
    events.clear();
    navigator->navigateToScreen(SettingsView{});
    std::string onboarding = kOnboarding;
    std::string settings = kSettings;
    // The new view model is created before the old screen pauses, and resumes only after it, so
    // two screens are never resumed at once.
    EXPECT_EQ(events, (std::vector<std::string>{settings + " onCreate", onboarding + " onPause",
                                                settings + " onResume"}));
    events.clear();
    // More than the 600 ms limit, otherwise the debounced pop would be refused and nothing would
    // happen.
    clock.advance(1s);
    ASSERT_TRUE(navigator->tryPopBackStack(true));
    // The popped screen is paused and destroyed before the one underneath resumes. That one was
    // kept on the stack all along, so it gets no second onCreate.
    EXPECT_EQ(events, (std::vector<std::string>{settings + " onPause", settings + " onDestroy",
                                                onboarding + " onResume"}));
}

TEST_F(NavigatorTest, TheViewModelGoesWithItsEntry) {
    auto navigator = make();
    navigator->navigateToScreen(RobotTasksView{"r"});
    // A weak pointer watches the view model without keeping it alive. It must expire on the pop,
    // so nothing in the navigator may hold on to a view model after its entry is gone.
    std::weak_ptr<ViewModelWithLifecycle> viewModel = navigator->currentBackStackEntry()->viewModel;
    ASSERT_FALSE(viewModel.expired());
    clock.advance(1s);
    ASSERT_TRUE(navigator->tryPopBackStack(true));
    EXPECT_TRUE(viewModel.expired());
}

TEST_F(NavigatorTest, AHiddenWindowPausesTheTopScreenOnly) {
    auto navigator = make();
    navigator->navigateToScreen(AboutView{});
    events.clear();
    navigator->setHostResumed(false);
    // Repeating the same host state must not send the hook again; the expected list has a single
    // onPause.
    navigator->setHostResumed(false);
    navigator->setHostResumed(true);
    std::string about = "com.velmora.userapp.views.menu.about.AboutView";
    EXPECT_EQ(events, (std::vector<std::string>{about + " onPause", about + " onResume"}));
    EXPECT_TRUE(navigator->isResumed(navigator->currentBackStackEntry()->id));
    // The entry underneath stays paused although the window is visible: an entry counts as resumed
    // only when it is on top and the host is resumed.
    EXPECT_FALSE(navigator->isResumed(navigator->previousBackStackEntry()->id));
}

TEST_F(NavigatorTest, AScreenOpenedWhileHiddenResumesWithTheWindow) {
    auto navigator = make();
    navigator->setHostResumed(false);
    events.clear();
    navigator->navigateToScreen(SettingsView{});
    // Only the creation is recorded. The new screen may not resume behind a hidden window, and the
    // start screen was already paused with the window, so it gets no second onPause.
    EXPECT_EQ(events, std::vector<std::string>{std::string(kSettings) + " onCreate"});
    navigator->setHostResumed(true);
    EXPECT_EQ(events.back(), std::string(kSettings) + " onResume");
}

struct TabCase {
    std::string name;
    // Run in order on one navigator; only the stack after the last move is compared.
    std::vector<std::function<void(Navigator&)>> moves;
    std::vector<std::string> after;
};

class NavigatorTabTest : public NavigatorTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(NavigatorTabTest, SwitchingTabsDoesNotGrowTheStack) {
    auto navigator = make();
    for (const auto& move : GetParam().moves) move(*navigator);
    EXPECT_EQ(screens(*navigator), GetParam().after);
}

// The closure keeps its own copy of the route, because the table outlives the call that makes it.
auto tab(Route route) {
    return [route](Navigator& n) { n.selectTab(route); };
}
// A plain move rather than a tab choice, for building the stack that a tab is then chosen from.
auto go(Route route) {
    return [route](Navigator& n) { n.navigateToScreen(route); };
}

// The first tab above the start screen stays as the base, and at most one other tab sits on top of
// it. From onboarding and pending tasks, choosing robots and then print tasks swaps the third
// entry, and choosing pending tasks drops it, so the long shift still ends with three entries.
// Details and menu screens above the base go as well. A tab already shown is left alone, but
// QuickActionsView for task 1 differs from the tab without a task and is replaced.
INSTANTIATE_TEST_SUITE_P(
    Tabs, NavigatorTabTest,
    ::testing::Values(
        TabCase{"FirstTabGoesOnTopOfOnboarding", {tab(PendingTasksView{})}, {kOnboarding, kPendingTasks}},
        TabCase{"ASecondTabReplacesTheOneAboveTheFirst",
                {go(PendingTasksView{}), tab(QuickActionsView{}), tab(RobotsView{})},
                {kOnboarding, kPendingTasks, kRobots}},
        TabCase{"ALongShiftStaysBounded",
                {go(PendingTasksView{}), tab(RobotsView{}), tab(PrintTasksView{}), tab(PendingTasksView{}),
                 tab(RobotsView{}), tab(PrintTasksView{}), tab(RobotsView{})},
                {kOnboarding, kPendingTasks, kRobots}},
        TabCase{"BackToTheTabRootDropsItsDetails",
                {go(PendingTasksView{}), go(PendingTaskView{"1"}), go(QuickActionsView{"1"}),
                 tab(PendingTasksView{})},
                {kOnboarding, kPendingTasks}},
        TabCase{"TheShownTabStays", {go(RobotsView{}), tab(RobotsView{})}, {kOnboarding, kRobots}},
        TabCase{"ATabWithOtherArgumentsIsReplaced",
                {go(PendingTasksView{}), go(PendingTaskView{"1"}), go(QuickActionsView{"1"}),
                 tab(QuickActionsView{})},
                {kOnboarding, kPendingTasks, "QuickActionsView(pendingTaskId=null)"}},
        TabCase{"FromAMenuScreenAboveTheTabs",
                {go(PendingTasksView{}), tab(RobotsView{}), go(SettingsView{}), tab(PrintTasksView{})},
                {kOnboarding, kPendingTasks, kPrintTasks}}),
    [](const auto& info) { return info.param.name; });

TEST_F(NavigatorTest, TabSwitchPausesTheOldTabBeforeTheNewResumes) {
    auto navigator = make();
    navigator->navigateToScreen(PendingTasksView{});
    navigator->selectTab(RobotsView{});
    // At this point the stack is onboarding, pending tasks and robots; the hooks that built it are
    // not of interest.
    events.clear();
    navigator->selectTab(PendingTasksView{});
    std::string pending = kPendingTasks;
    std::string robots = kRobots;
    // The list has no onCreate for pending tasks, because its entry stayed underneath robots and
    // is shown again with the same view model. Robots must be paused and destroyed before that
    // happens.
    EXPECT_EQ(events,
              (std::vector<std::string>{robots + " onPause", robots + " onDestroy", pending + " onResume"}));
}

}  // namespace
}  // namespace tallyvane::views
