/*
 * Checks that the table of screens, the table of view models and the route variant agree with one
 * another. A route's index in the variant is the key throughout: it picks the page, the title and
 * the adapter, and the tests compare the tables as collections of such indexes. The expected rows
 * in kRoutes serve both the test run for each route and the comparison of whole tables, so a new
 * screen needs a row there too. Two further tests go past the tables, making an adapter from a
 * view model and compiling the screens' QML pages.
 */
#include "ui/shell/ScreenTable.h"

#include "core/di/ViewModelTable.h"
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "core/views/onboarding/OnboardingViewModel.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/shell/Screens.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace tallyvane::ui {
namespace {

// What the shell shows for a route.
struct RouteCase {
    std::string name;
    views::Route route;
    QString page;
    QString titleKey;
    // The class of the adapter made from the screen's view model; empty: none (the placeholder).
    QString adapter;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name on a
// failure, where it would otherwise dump the bytes of the struct.
void PrintTo(const RouteCase& c, std::ostream* out) {
    *out << c.name;
}

class ScreenTableRouteTest : public ::testing::TestWithParam<RouteCase> {
protected:
    QGuiApplication& app = guiApp();
};

TEST_P(ScreenTableRouteTest, MapsTheRouteToItsScreenOrThePlaceholder) {
    const RouteCase& c = GetParam();
    // Only the variant index goes in, so the arguments of a route such as PendingTaskView{"7"}
    // have no influence on the page chosen.
    ScreenBinding binding = screenBinding(c.route.index());
    EXPECT_EQ(binding.page, QUrl(c.page));
    // QFile wants a resource as ":" and a path, not as a qrc URL: "qrc:/qt/qml/X.qml" has the path
    // "/qt/qml/X.qml" and is looked up as ":/qt/qml/X.qml".
    EXPECT_TRUE(QFile::exists(":" + binding.page.path())) << binding.page.toString().toStdString();
    EXPECT_EQ(binding.titleKey, c.titleKey);
    EXPECT_EQ(binding.hasScreen, !c.adapter.isEmpty());

    // Stays null when the table has no entry for the route, which is what a row with an empty
    // adapter expects. The pointer is used after the loop, so screenTable() must hand out entries
    // that outlive it.
    const ScreenEntry* entry = nullptr;
    for (const ScreenEntry& candidate : screenTable())
        if (candidate.destination == c.route.index()) entry = &candidate;
    if (c.adapter.isEmpty()) {
        EXPECT_EQ(entry, nullptr);
    } else {
        // These two are ASSERTs because the lines after them dereference the pointers.
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->adapterType, nullptr);
        // className() gives the name with its namespaces, which is why the rows spell out
        // "tallyvane::ui::".
        EXPECT_EQ(QString(entry->adapterType->className()), c.adapter);
    }
}

// One row per route: its page and, once its screen is registered, its adapter.
const std::vector<RouteCase> kRoutes{
    RouteCase{"Onboarding", views::OnboardingView{}, "qrc:/qt/qml/Tallyvane/screens/OnboardingView.qml",
              "onboarding_title", "tallyvane::ui::OnboardingAdapter"},
    RouteCase{"PendingTasks", views::PendingTasksView{}, "qrc:/qt/qml/Tallyvane/screens/PendingTasksView.qml",
              "title_pending_tasks_view", "tallyvane::ui::PendingTasksAdapter"},
    RouteCase{"QuickActions", views::QuickActionsView{}, "qrc:/qt/qml/Tallyvane/screens/QuickActionsView.qml",
              "quick_actions", "tallyvane::ui::QuickActionsAdapter"},
    RouteCase{"Robots", views::RobotsView{}, "qrc:/qt/qml/Tallyvane/screens/RobotsView.qml", "robots",
              "tallyvane::ui::RobotsAdapter"},
    RouteCase{"PrintTasks", views::PrintTasksView{}, "qrc:/qt/qml/Tallyvane/screens/PrintTasksView.qml",
              "title_print_tasks_view", "tallyvane::ui::PrintTasksAdapter"},
    RouteCase{"Settings", views::SettingsView{}, "qrc:/qt/qml/Tallyvane/screens/SettingsView.qml",
              "title_settings_view", "tallyvane::ui::SettingsAdapter"},
    RouteCase{"PrinterSettings", views::PrinterSettingsView{},
              "qrc:/qt/qml/Tallyvane/screens/PrinterSettingsView.qml", "printer_settings",
              "tallyvane::ui::PrinterSettingsAdapter"},
    RouteCase{"About", views::AboutView{}, "qrc:/qt/qml/Tallyvane/screens/AboutView.qml", "title_about_view",
              "tallyvane::ui::AboutAdapter"},
    RouteCase{"PendingTask", views::PendingTaskView{"7"}, "qrc:/qt/qml/Tallyvane/screens/PendingTaskView.qml",
              "title_pending_task_view", "tallyvane::ui::PendingTaskAdapter"},
    RouteCase{"RobotTasks", views::RobotTasksView{"r1"}, "qrc:/qt/qml/Tallyvane/screens/RobotTasksView.qml",
              "robots", "tallyvane::ui::RobotTasksAdapter"},
    RouteCase{"EditPickupDeliverQuickItems", views::EditPickupDeliverQuickItemsView{},
              "qrc:/qt/qml/Tallyvane/screens/EditPickupDeliverQuickItemsView.qml", "edit_quick_items",
              "tallyvane::ui::EditPickupDeliverQuickItemsAdapter"},
    RouteCase{"CreatePickup", views::CreatePickupView{}, "qrc:/qt/qml/Tallyvane/screens/CreatePickupView.qml",
              "pickup_and_deliver", "tallyvane::ui::CreatePickupAdapter"}};

// A screen added to the table without a row in kRoutes gets no test here, but it makes
// EveryScreenHasBothHalvesOnce fail.
INSTANTIATE_TEST_SUITE_P(Routes, ScreenTableRouteTest, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return info.param.name; });

// A view model no screen's adapter serves.
class StrangerViewModel : public views::ViewModelWithLifecycle {
public:
    // Runs onCreate() during construction, so the object is already started when the test hands it
    // over; the test ends it with clear().
    explicit StrangerViewModel(utility::MainExecutor main) : ViewModelWithLifecycle(std::move(main)) {
        onCreate();
    }
};

// The destination alone does not decide: the same number is tried with the matching view model, a
// foreign one and null, and only the first gives an adapter.
TEST(ScreenTableTest, AScreensAdapterIsMadeOnlyFromItsOwnViewModel) {
    guiApp();
    auto stranger = std::make_shared<StrangerViewModel>(guiExecutor());
    auto own = std::make_shared<views::onboarding::OnboardingViewModel>(guiExecutor());
    const std::size_t onboarding = views::kDestination<views::OnboardingView>;
    // makeAdapter returns a plain pointer that the caller owns, so it goes straight into a
    // unique_ptr. The two calls below are expected to return null and leave nothing to free.
    std::unique_ptr<ViewModelAdapter> adapter(makeAdapter(onboarding, own));
    ASSERT_NE(adapter, nullptr);
    EXPECT_STREQ(adapter->metaObject()->className(), "tallyvane::ui::OnboardingAdapter");
    own->clear();
    EXPECT_EQ(makeAdapter(onboarding, stranger), nullptr);
    EXPECT_EQ(makeAdapter(onboarding, nullptr), nullptr);
    stranger->clear();
}

// Both halves of each entry are there: a screen with a view model has a page and the other way round, and no
// destination has two entries.
TEST(ScreenTableTest, EveryScreenHasBothHalvesOnce) {
    // Multisets keep duplicates, so a destination entered twice in one table and once in the other
    // makes the comparison fail.
    std::multiset<std::size_t> pages;
    for (const ScreenEntry& entry : screenTable()) pages.insert(entry.destination);
    std::multiset<std::size_t> viewModels;
    for (const di::ViewModelEntry& entry : di::viewModelTable()) viewModels.insert(entry.destination);
    EXPECT_EQ(pages, viewModels);
    // Catches a duplicate that both tables share: with {0, 0, 1} on each side the comparison above
    // holds, but the set has two elements against three.
    EXPECT_EQ(std::set<std::size_t>(pages.begin(), pages.end()).size(), pages.size());
    // The third view of the same data, taken from the expected rows, so a screen present in both
    // tables but absent from kRoutes is noticed.
    std::multiset<std::size_t> registered;
    for (const RouteCase& c : kRoutes)
        if (!c.adapter.isEmpty()) registered.insert(c.route.index());
    EXPECT_EQ(pages, registered);
}

// Every route has its screen: nothing in the app refuses a move or hides a tab for want of one, so a route
// that lacks either half of its entry fails here.
TEST(ScreenTableTest, EveryRouteIsRegistered) {
    std::set<std::size_t> routes;
    // The bound comes from the variant itself, so a route type added to it is demanded of both
    // tables without a change here.
    for (std::size_t index = 0; index < std::variant_size_v<views::Route>; ++index) routes.insert(index);
    // Plain sets are enough, as this test asks only for coverage; duplicates are the concern of
    // the test above.
    std::set<std::size_t> pages;
    for (const ScreenEntry& entry : screenTable()) pages.insert(entry.destination);
    std::set<std::size_t> viewModels;
    for (const di::ViewModelEntry& entry : di::viewModelTable()) viewModels.insert(entry.destination);
    EXPECT_EQ(pages, routes);
    EXPECT_EQ(viewModels, routes);
}

// Every screen's page compiles against the shell's QML types and singletons.
TEST(ScreenTableTest, EveryScreensPageCompiles) {
    guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    // Declared before the engine, so the shell is still alive while the engine is torn down.
    AppShell shell{navigator, resources};
    QQmlEngine engine;
    AppShell::prepareEngine(engine);
    for (const ScreenEntry& entry : screenTable()) {
        // Building the component compiles the page without creating its objects, so no view model
        // is needed. The pages come from resources, so the result can be read without waiting for
        // events.
        QQmlComponent page(&engine, entry.page);
        // An EXPECT, so that one broken page does not hide the errors of the pages after it.
        EXPECT_TRUE(page.isReady()) << page.errorString().toStdString();
    }
}

}  // namespace
}  // namespace tallyvane::ui
