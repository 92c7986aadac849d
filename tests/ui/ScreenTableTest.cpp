#include "ui/shell/ScreenTable.h"

#include "core/di/ViewModelTable.h"
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/utility/ManualClock.h"
#include "core/views/Navigator.h"
#include "core/views/onboarding/OnboardingViewModel.h"
#include "core/views/pending_task/PendingTaskViewModel.h"
#include "core/views/pending_tasks/PendingTasksViewModel.h"
#include "tests/fakes/FakeMultiRobotComsClient.h"
#include "tests/fakes/FakePollPendingTasksService.h"
#include "tests/fakes/FakeTranslator.h"
#include "tests/fakes/FakeUtilityService.h"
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

// What the screens' view models are built on here: services that do nothing unless asked.
struct ScreenServices {
    class EchoTranslation : public services::IMLService {
    public:
        utility::Awaitable<std::string> translateText(std::string text, std::string) override {
            co_return text;
        }
    };

    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    app::AppState appState;
    utility::ManualClock clock;
    fakes::FakeMultiRobotComsClient client;
    fakes::FakePollPendingTasksService poller;
    fakes::FakeUtilityService utility;
    EchoTranslation translation;
    fakes::FakeTranslator translator;
};

using ViewModelMaker = std::function<std::shared_ptr<views::ViewModelWithLifecycle>(ScreenServices&)>;

std::shared_ptr<views::ViewModelWithLifecycle> pendingTasksViewModel(ScreenServices& s) {
    return std::make_shared<views::pending_tasks::PendingTasksViewModel>(s.client, s.poller, s.appState,
                                                                         guiExecutor(), s.clock);
}

std::shared_ptr<views::ViewModelWithLifecycle> pendingTaskViewModel(ScreenServices& s) {
    return std::make_shared<views::pending_task::PendingTaskViewModel>(
        views::PendingTaskView{"7"}, s.utility, s.client, s.translation, s.translator, s.poller, s.appState,
        s.resources, [] { return std::string("en-US"); }, guiExecutor(), s.clock);
}

// What the shell shows for a route.
struct RouteCase {
    std::string name;
    views::Route route;
    QString page;
    QString titleKey;
    // The class of the adapter made from the screen's view model; empty: none (the placeholder).
    QString adapter;
    // The screen's view model; none: the onboarding's, which no other screen's adapter serves.
    ViewModelMaker viewModel;
};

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

    ScreenServices services;
    std::shared_ptr<views::ViewModelWithLifecycle> viewModel =
        c.viewModel ? c.viewModel(services)
                    : std::make_shared<views::onboarding::OnboardingViewModel>(guiExecutor());
    std::unique_ptr<ViewModelAdapter> adapter(makeAdapter(c.route.index(), viewModel));
    if (c.adapter.isEmpty()) {
        EXPECT_EQ(adapter, nullptr);
    } else {
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(QString(adapter->metaObject()->className()), c.adapter);
    }
    viewModel->clear();
    // What the cleared view model left queued runs while its services are still there.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(
    Routes, ScreenTableRouteTest,
    ::testing::Values(
        RouteCase{"Onboarding", views::OnboardingView{}, "qrc:/tallyvane/screens/OnboardingView.qml",
                  "onboarding_title", "tallyvane::ui::OnboardingAdapter"},
        RouteCase{"PendingTasks", views::PendingTasksView{}, "qrc:/tallyvane/screens/PendingTasksView.qml",
                  "title_pending_tasks_view", "tallyvane::ui::PendingTasksAdapter", pendingTasksViewModel},
        RouteCase{"QuickActions", views::QuickActionsView{}, kScaffold, "quick_actions", {}},
        RouteCase{"Robots", views::RobotsView{}, kScaffold, "robots", {}},
        RouteCase{"PrintTasks", views::PrintTasksView{}, kScaffold, "title_print_tasks_view", {}},
        RouteCase{"Settings", views::SettingsView{}, kScaffold, "title_settings_view", {}},
        RouteCase{"PrinterSettings", views::PrinterSettingsView{}, kScaffold, "printer_settings", {}},
        RouteCase{"About", views::AboutView{}, kScaffold, "title_about_view", {}},
        RouteCase{"PendingTask", views::PendingTaskView{"7"}, "qrc:/tallyvane/screens/PendingTaskView.qml",
                  "title_pending_task_view", "tallyvane::ui::PendingTaskAdapter", pendingTaskViewModel},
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
                                                 views::kDestination<views::PendingTasksView>,
                                                 views::kDestination<views::PendingTaskView>}));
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
