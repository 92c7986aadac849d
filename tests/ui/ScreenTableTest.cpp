#include "ui/shell/ScreenTable.h"

#include "core/di/ViewModelTable.h"
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/robotlink/PollPendingTasksService.h"
#include "core/utility/SystemClock.h"
#include "core/views/Navigator.h"
#include "core/views/onboarding/OnboardingViewModel.h"
#include "core/views/quick_actions/QuickActionsViewModel.h"
#include "tests/fakes/FakeMultiRobotComsClient.h"
#include "tests/fakes/FakeUtilityService.h"
#include "tests/fixtures/FakePermissions.h"
#include "tests/models/TestStringTable.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/shell/Screens.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>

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
    // The view model the adapter is made from; none: an onboarding one, which only the onboarding serves.
    std::function<std::shared_ptr<views::ViewModelWithLifecycle>()> viewModel = {};
};

// A quick-actions view model over in-memory services that stay for the rest of the process, as the
// container's singletons do.
std::shared_ptr<views::ViewModelWithLifecycle> quickActionsViewModel() {
    struct Services {
        app::AppState appState;
        fakes::FakeUtilityService utilityService;
        fakes::FakeMultiRobotComsClient client;
        tallyvane::testing::TestStringTable strings;
        fixtures::FakeReorderHapticFeedback haptics;
        robotlink::PollPendingTasksService poller{client, appState, strings, guiExecutor(),
                                                  utility::SystemClock::instance()};
    };
    static Services* services = new Services;
    return std::make_shared<views::quick_actions::QuickActionsViewModel>(
        views::QuickActionsView{}, services->utilityService, services->client, services->poller,
        services->appState, services->strings, services->haptics, guiExecutor(),
        utility::SystemClock::instance());
}

void PrintTo(const RouteCase& c, std::ostream* out) {
    *out << c.name;
}

const QString kScaffold = "qrc:/tallyvane/shell/ScaffoldOnly.qml";

class ScreenTableRouteTest : public ::testing::TestWithParam<RouteCase> {
protected:
    QGuiApplication& app = guiApp();
};

TEST_P(ScreenTableRouteTest, MapsTheRouteToItsScreenOrThePlaceholder) {
    const RouteCase& c = GetParam();
    ScreenBinding binding = screenBinding(c.route.index());
    EXPECT_EQ(binding.page, QUrl(c.page));
    EXPECT_TRUE(QFile::exists(":" + binding.page.path())) << binding.page.toString().toStdString();
    EXPECT_EQ(binding.titleKey, c.titleKey);
    EXPECT_EQ(binding.hasScreen, !c.adapter.isEmpty());

    std::shared_ptr<views::ViewModelWithLifecycle> viewModel =
        c.viewModel ? c.viewModel() : std::make_shared<views::onboarding::OnboardingViewModel>(guiExecutor());
    std::unique_ptr<ViewModelAdapter> adapter(makeAdapter(c.route.index(), viewModel));
    if (c.adapter.isEmpty()) {
        EXPECT_EQ(adapter, nullptr);
    } else {
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(QString(adapter->metaObject()->className()), c.adapter);
    }
    viewModel->clear();
}

INSTANTIATE_TEST_SUITE_P(
    Routes, ScreenTableRouteTest,
    ::testing::Values(
        RouteCase{"Onboarding", views::OnboardingView{}, "qrc:/tallyvane/screens/OnboardingView.qml",
                  "onboarding_title", "tallyvane::ui::OnboardingAdapter"},
        RouteCase{"PendingTasks", views::PendingTasksView{}, kScaffold, "title_pending_tasks_view", {}},
        RouteCase{"QuickActions", views::QuickActionsView{}, "qrc:/tallyvane/screens/QuickActionsView.qml",
                  "quick_actions", "tallyvane::ui::QuickActionsAdapter", &quickActionsViewModel},
        RouteCase{"Robots", views::RobotsView{}, kScaffold, "robots", {}},
        RouteCase{"PrintTasks", views::PrintTasksView{}, kScaffold, "title_print_tasks_view", {}},
        RouteCase{"Settings", views::SettingsView{}, kScaffold, "title_settings_view", {}},
        RouteCase{"PrinterSettings", views::PrinterSettingsView{}, kScaffold, "printer_settings", {}},
        RouteCase{"About", views::AboutView{}, kScaffold, "title_about_view", {}},
        RouteCase{"PendingTask", views::PendingTaskView{"7"}, kScaffold, "title_pending_task_view", {}},
        RouteCase{"RobotTasks", views::RobotTasksView{"r1"}, kScaffold, "robots", {}},
        RouteCase{"EditPickupDeliverQuickItems",
                  views::EditPickupDeliverQuickItemsView{},
                  kScaffold,
                  "edit_quick_items",
                  {}},
        RouteCase{"CreatePickup", views::CreatePickupView{}, kScaffold, "pickup_and_deliver", {}}),
    [](const auto& info) { return info.param.name; });

// A view model no screen's adapter serves.
class StrangerViewModel : public views::ViewModelWithLifecycle {
public:
    explicit StrangerViewModel(utility::MainExecutor main) : ViewModelWithLifecycle(std::move(main)) {
        onCreate();
    }
};

TEST(ScreenTableTest, AScreensAdapterIsMadeOnlyFromItsOwnViewModel) {
    guiApp();
    auto stranger = std::make_shared<StrangerViewModel>(guiExecutor());
    const std::size_t onboarding = views::kDestination<views::OnboardingView>;
    EXPECT_EQ(makeAdapter(onboarding, stranger), nullptr);
    EXPECT_EQ(makeAdapter(onboarding, nullptr), nullptr);
    stranger->clear();
}

// Both halves of each entry are there: a screen with a view model has a page and the other way round, and no
// destination has two entries.
TEST(ScreenTableTest, EveryScreenHasBothHalvesOnce) {
    std::multiset<std::size_t> pages;
    for (const ScreenEntry& entry : screenTable()) pages.insert(entry.destination);
    std::multiset<std::size_t> viewModels;
    for (const di::ViewModelEntry& entry : di::viewModelTable()) viewModels.insert(entry.destination);
    EXPECT_EQ(pages, viewModels);
    EXPECT_EQ(std::set<std::size_t>(pages.begin(), pages.end()).size(), pages.size());
    EXPECT_EQ(pages, (std::multiset<std::size_t>{views::kDestination<views::OnboardingView>,
                                                 views::kDestination<views::QuickActionsView>}));
}

// Every screen's page compiles against the shell's QML types and singletons.
TEST(ScreenTableTest, EveryScreensPageCompiles) {
    guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    AppShell shell{navigator, resources};
    QQmlEngine engine;
    for (const ScreenEntry& entry : screenTable()) {
        QQmlComponent page(&engine, entry.page);
        EXPECT_TRUE(page.isReady()) << page.errorString().toStdString();
    }
}

}  // namespace
}  // namespace tallyvane::ui
