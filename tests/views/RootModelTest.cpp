/*
 * Drives a RootModel with a Navigator and a hand-polled io_context, then checks the back stack,
 * the navigation log, the analytics events and the tab list. Each input goes through the fixture:
 * a configuration is written to AppState and then to the tab flags, a move goes straight to the
 * navigator, and a poll afterwards lets the model react. Flow tests replay a list of such steps
 * and compare where the user ended up with every screen passed on the way. The remaining tests
 * read the tabs directly, and the TabBarItem tests need no model at all.
 */
#include "core/views/root/RootModel.h"

#include "core/analytics/FirebaseAnalyticsTracker.h"
#include "core/app/AppState.h"
#include "core/utility/TextRules.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>
#include <boost/asio/io_context.hpp>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tallyvane::views::root {
namespace {

using models::PrinterConnectionStatus;
using models::RobotServerConnectionConfig;

// Keeps events in the order they were logged, because screenViews() is compared with an ordered
// list of arrivals.
class RecordingAnalytics : public analytics::IAnalyticsClient {
public:
    void logEvent(const std::string& name, const analytics::AnalyticsClientParameters& parameters) override {
        events.push_back({name, parameters});
    }
    std::vector<std::pair<std::string, analytics::AnalyticsClientParameters>> events;
};

// Each text is its key, so a test reads which text a tab took.
class KeyTexts : public resources::IStringTable {
public:
    std::string getString(const resources::StringResource& resource,
                          const std::vector<std::string>&) const override {
        return std::string(resource.key);
    }
};

// The three configurations cover the flag combinations of setConfig: this one turns on both the
// robot tabs and the prints tab, kAccessCodeOnly only the prints tab, and kBlankPassword neither,
// since its password is present but holds just spaces.
const RobotServerConnectionConfig kRobotServer{.serviceName = "robots-1", .password = "pw"};
const RobotServerConnectionConfig kAccessCodeOnly{.accessCode = "ORG-7"};
const RobotServerConnectionConfig kBlankPassword{.serviceName = "robots-1", .password = "  "};

// One thing that happens to the root: a configuration change, a move, a back step or a new pending task.
struct SetConfig {
    std::optional<RobotServerConnectionConfig> config;
};
struct Open {
    Route route;
};
struct Back {};
using Step = std::variant<SetConfig, Open, Back>;

class RootModelFixture {
protected:
    // The host is marked resumed before the first poll. The flow without steps already expects one
    // OnboardingView arrival, so that report has to be out by the time this constructor ends.
    RootModelFixture() {
        navigator.setHostResumed(true);
        poll();
    }

    // Runs what is ready on the main executor.
    void poll() {
        // An io_context that has run out of work stays stopped, and a later poll() would return at
        // once without running new handlers. restart() clears that state, so it has to come first
        // each time.
        io.restart();
        io.poll();
    }

    // The view model's flags for a configuration, as its refresh loop writes them.
    void setConfig(const std::optional<RobotServerConnectionConfig>& config) {
        // Edits a copy of the current settings, so fields other than the connection configuration
        // keep their values.
        models::UserSettings settings = appState.userSettings();
        settings.currentRobotServerConnectionConfig = config;
        appState.setUserSettings(settings);
        // A robot server needs both a service name and a password, each present and not blank. The
        // presence test stands before each dereference, so a missing optional ends the check
        // early.
        const bool robot = config && config->serviceName && !utility::isBlank(*config->serviceName) &&
                           config->password && !utility::isBlank(*config->password);
        // A robot server implies the prints tab, so robot tabs without a prints tab cannot occur
        // here. An access code alone gives robot=false, prints=true.
        const bool prints = robot || (config && config->accessCode && !utility::isBlank(*config->accessCode));
        // The flags follow the settings, and the poll comes after both, so work run by that poll
        // finds the new configuration and the matching flags together.
        flags.setValue({.showRobotTabs = robot, .showPrintsTab = prints});
        poll();
    }

    // A Step holds one alternative, so one of the three branches acts. The closing poll lets the
    // model answer a move or a back step before the next step starts; without it, several steps
    // would collapse into one reaction.
    void run(const Step& step) {
        if (auto set = std::get_if<SetConfig>(&step)) setConfig(set->config);
        if (auto open = std::get_if<Open>(&step)) navigator.navigateToScreen(open->route);
        if (std::holds_alternative<Back>(step)) navigator.tryPopBackStack(false);
        poll();
    }

    // Lists the stack from bottom to top, by simple screen name and without route arguments.
    std::vector<std::string> stack() const {
        std::vector<std::string> names;
        for (const auto& entry : navigator.backStack().value()) names.emplace_back(simpleName(entry.route));
        return names;
    }
    // Takes arrivals from the log: "Navigated to screen: SettingsView" yields "SettingsView", and
    // messages with another beginning are skipped. The prefix must match the logged text exactly,
    // or the list comes out empty.
    std::vector<std::string> arrivals() const {
        std::vector<std::string> names;
        const std::string prefix = "Navigated to screen: ";
        for (const auto& message : log.messages())
            if (message.starts_with(prefix)) names.push_back(message.substr(prefix.size()));
        return names;
    }
    // Takes arrivals from analytics instead. A screen_view event without a screen_name adds
    // nothing and so shortens the list, while a name that is not a string makes std::get throw;
    // either way the comparison does not pass unnoticed.
    std::vector<std::string> screenViews() const {
        std::vector<std::string> names;
        for (const auto& [name, parameters] : analytics.events)
            if (name == "screen_view")
                for (const auto& [key, value] : parameters)
                    if (key == "screen_name") names.push_back(std::get<std::string>(value));
        return names;
    }
    std::vector<std::string> tabTitles() const {
        std::vector<std::string> titles;
        for (const auto& tab : model.tabs().value()) titles.push_back(tab.title);
        return titles;
    }

    // Members are built in declaration order and destroyed in reverse. The log sink comes first so
    // that it is there for everything logged later, the tracker needs the analytics client, the
    // navigator needs the tracker, and the model comes last because it is given the objects above
    // it.
    testing::RecordingLogSink log;
    boost::asio::io_context io;
    tallyvane::app::AppState appState;
    utility::ObservableValue<app::AppViewModelState> flags;
    RecordingAnalytics analytics;
    analytics::FirebaseAnalyticsTracker tracker{analytics};
    // The time function returns zero on every call, so the navigator gets no real elapsed time
    // from it.
    Navigator navigator{{}, &tracker, [] { return std::chrono::nanoseconds(0); }};
    KeyTexts strings;
    RootModel model{navigator, flags, appState, strings, io.get_executor()};
};

// The stack is the end state, while arrivals also keep screens that were left again. Going back
// once from the first tab ends with two stack entries but four arrivals.
struct FlowCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> stack;
    std::vector<std::string> arrivals;
};

// The fixture does not derive from testing::Test itself, which lets it be combined with
// TestWithParam here and with the plain Test in RootModelTest without a second Test base.
class RootModelFlowTest : public RootModelFixture, public ::testing::TestWithParam<FlowCase> {};

// The same arrivals are expected from the log and from analytics, so a report that is doubled or
// lost in just one of them fails the test.
TEST_P(RootModelFlowTest, EndsOnTheExpectedStackWithOneReportPerArrival) {
    for (const Step& step : GetParam().steps) run(step);
    EXPECT_EQ(stack(), GetParam().stack);
    EXPECT_EQ(arrivals(), GetParam().arrivals);
    EXPECT_EQ(screenViews(), GetParam().arrivals);
}

// With a robot server the onboarding stays below the first tab, so Back uncovers it and the model
// moves on to PendingTasksView again. With only an access code PrintTasksView is the sole entry
// left. Configurations set while SettingsView is on top cause no move until the user goes back,
// except removal, which pushes the onboarding at once. Case names become test names, so they must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Flows, RootModelFlowTest,
    ::testing::Values(
        FlowCase{"NoConfigurationStaysOnTheOnboarding", {}, {"OnboardingView"}, {"OnboardingView"}},
        FlowCase{"RobotServerMovesToPendingTasksAboveTheOnboarding",
                 {SetConfig{kRobotServer}},
                 {"OnboardingView", "PendingTasksView"},
                 {"OnboardingView", "PendingTasksView"}},
        FlowCase{"AccessCodeOnlyLeavesThePrintsTabAlone",
                 {SetConfig{kAccessCodeOnly}},
                 {"PrintTasksView"},
                 {"OnboardingView", "PrintTasksView"}},
        FlowCase{"BlankPasswordWithoutAccessCodeKeepsTheOnboarding",
                 {SetConfig{kBlankPassword}},
                 {"OnboardingView"},
                 {"OnboardingView"}},
        FlowCase{"ChangesOnTheSettingsScreenStayThere",
                 {Open{SettingsView{}}, SetConfig{kRobotServer}, SetConfig{kAccessCodeOnly}},
                 {"OnboardingView", "SettingsView"},
                 {"OnboardingView", "SettingsView"}},
        FlowCase{"BackFromTheSettingsScreenMovesOnToTheFirstTab",
                 {Open{SettingsView{}}, SetConfig{kRobotServer}, Back{}},
                 {"OnboardingView", "PendingTasksView"},
                 {"OnboardingView", "SettingsView", "OnboardingView", "PendingTasksView"}},
        FlowCase{"ConfigurationRemovedOnATabPushesTheOnboarding",
                 {SetConfig{kRobotServer}, SetConfig{std::nullopt}},
                 {"OnboardingView", "PendingTasksView", "OnboardingView"},
                 {"OnboardingView", "PendingTasksView", "OnboardingView"}},
        FlowCase{"ConfigurationRemovedOnSettingsPushesTheOnboardingOnTop",
                 {SetConfig{kRobotServer}, Open{SettingsView{}}, SetConfig{std::nullopt}},
                 {"OnboardingView", "PendingTasksView", "SettingsView", "OnboardingView"},
                 {"OnboardingView", "PendingTasksView", "SettingsView", "OnboardingView"}},
        FlowCase{"BackToTheOnboardingWhileTabsExistReturnsToTheFirstTab",
                 {SetConfig{kRobotServer}, Back{}},
                 {"OnboardingView", "PendingTasksView"},
                 {"OnboardingView", "PendingTasksView", "OnboardingView", "PendingTasksView"}},
        FlowCase{"RobotServerThenAccessCodeOnATabMovesToThePrintsTabAlone",
                 {SetConfig{kRobotServer}, SetConfig{kAccessCodeOnly}},
                 {"PrintTasksView"},
                 {"OnboardingView", "PendingTasksView", "PrintTasksView"}}),
    [](const auto& info) { return std::string(info.param.name); });

class RootModelTest : public RootModelFixture, public ::testing::Test {};

// ASSERT_EQ on the titles ends the test if the number of tabs differs, so the indexed reads after
// it stay in range. The titles are string keys because KeyTexts returns the key.
TEST_F(RootModelTest, OffersTheFourTabsInOrderWithTheirTitlesAndIcons) {
    setConfig(kRobotServer);
    const auto tabs = model.tabs().value();
    ASSERT_EQ(tabTitles(), (std::vector<std::string>{"title_pending_tasks_view", "quick_actions", "robots",
                                                     "title_print_tasks_view"}));
    EXPECT_EQ(tabs[1].destination, Route(QuickActionsView{}));
    EXPECT_EQ(tabs[2].icon(true), (TabIcon{TabIcon::Kind::Painter, "robot_2_24px_filled"}));
    EXPECT_EQ(tabs[0].icon(false), (TabIcon{TabIcon::Kind::Vector, "Outlined.AccessibilityNew"}));
}

// The badge has to follow the pending task list without a new configuration. The last check shows
// that rebuilding the tabs does not navigate again: the stack still holds one PendingTasksView.
TEST_F(RootModelTest, ANewPendingTaskRebuildsTheTabsWithItsBadge) {
    setConfig(kRobotServer);
    EXPECT_EQ(model.tabs().value()[0].badgeAmount, 0);
    appState.pendingTasks.setValue({models::PendingTask{}});
    poll();
    EXPECT_EQ(model.tabs().value()[0].badgeAmount, 1);
    EXPECT_EQ(model.tabs().value()[0].badgeText(), "1");
    EXPECT_EQ(stack(), (std::vector<std::string>{"OnboardingView", "PendingTasksView"}));
}

// With only an access code the prints tab is the sole one, hence index 0. The two tasks are set
// before the connection, so the badge goes from 0 to 2 on the status change alone and must be
// recomputed from that too.
TEST_F(RootModelTest, PrintTasksCountOnTheBadgeOnlyWhileThePrinterIsConnected) {
    setConfig(kAccessCodeOnly);
    appState.printTasks.setValue(std::vector<models::PrintTask>(2));
    poll();
    EXPECT_EQ(model.tabs().value()[0].badgeAmount, 0);
    appState.printerConnectionStatus.setValue(PrinterConnectionStatus::CONNECTED);
    poll();
    EXPECT_EQ(model.tabs().value()[0].badgeAmount, 2);
}

// Absent icons print as null, and the destination prints as its full route text rather than the
// short screen name.
TEST(TabBarItemTest, TextFormNamesEveryFieldInOrder) {
    TabBarItem item{
        "Robots", RobotsView{}, std::nullopt, "robot_2_24px_filled", std::nullopt, "robot_2_24px_outlined",
        150};
    EXPECT_EQ(item.toString(),
              "TabBarItem(title=Robots, destination=com.velmora.userapp.views.home.robots.RobotsView, "
              "selectedIconImageVector=null, selectedIconPainterResource=robot_2_24px_filled, "
              "unselectedIconImageVector=null, unselectedIconPainterResource=robot_2_24px_outlined, "
              "badgeAmount=150)");
}

struct IconCase {
    const char* name;
    TabBarItem item;
    bool selected;
    TabIcon icon;
    std::string badge;
};

class TabBarItemIconTest : public ::testing::TestWithParam<IconCase> {};

// A count above zero wins over every icon. Otherwise the vector for the given selection state is
// taken, then the painter for that state, and with neither a default TabIcon.
TEST_P(TabBarItemIconTest, ShowsTheFirstIconThatApplies) {
    EXPECT_EQ(GetParam().item.icon(GetParam().selected), GetParam().icon);
    EXPECT_EQ(GetParam().item.badgeText(), GetParam().badge);
}

// kBoth has all four icons, so it shows which kind wins. kPainters has no vectors, and
// kUnselectedOnly has nothing for the selected state, where the unselected icon must not step in.
const TabBarItem kBoth{"t", PendingTasksView{}, "Filled.A", "a_filled", "Outlined.A", "a_outlined", 0};
const TabBarItem kPainters{"t", RobotsView{}, std::nullopt, "r_filled", std::nullopt, "r_outlined", 0};
const TabBarItem kUnselectedOnly{"t", RobotsView{}, std::nullopt, std::nullopt, "Outlined.A", std::nullopt,
                                 0};

// Takes the item by value, so the shared constants keep their badge of 0 for the other cases.
TabBarItem withBadge(TabBarItem item, std::int32_t amount) {
    item.badgeAmount = amount;
    return item;
}

// The counts sit around the threshold: -3 and 0 keep the icon and give an empty badge text, 1 is
// the first to show the alert, and 150 appears in full without a cap.
INSTANTIATE_TEST_SUITE_P(
    Icons, TabBarItemIconTest,
    ::testing::Values(
        IconCase{"VectorBeforePainterWhenSelected", kBoth, true, {TabIcon::Kind::Vector, "Filled.A"}, ""},
        IconCase{
            "VectorBeforePainterWhenNotSelected", kBoth, false, {TabIcon::Kind::Vector, "Outlined.A"}, ""},
        IconCase{"PainterWithoutVector", kPainters, true, {TabIcon::Kind::Painter, "r_filled"}, ""},
        IconCase{"SelectedWithoutOwnIconsShowsNothing", kUnselectedOnly, true, {}, ""},
        IconCase{"ZeroKeepsTheIcon", withBadge(kBoth, 0), false, {TabIcon::Kind::Vector, "Outlined.A"}, ""},
        IconCase{"NegativeKeepsTheIconAndNoBadge",
                 withBadge(kBoth, -3),
                 false,
                 {TabIcon::Kind::Vector, "Outlined.A"},
                 ""},
        IconCase{"OneShowsTheAlert", withBadge(kBoth, 1), false, {TabIcon::Kind::Alert, ""}, "1"},
        IconCase{
            "SelectedWithCountShowsTheAlert", withBadge(kBoth, 2), true, {TabIcon::Kind::Alert, ""}, "2"},
        IconCase{"LargeCountsInFull", withBadge(kBoth, 150), false, {TabIcon::Kind::Alert, ""}, "150"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::views::root
