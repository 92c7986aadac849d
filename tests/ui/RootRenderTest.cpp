/*
 * Renders two pages, onboarding and the tabbed root, in a 480 by 800 RenderCheck and looks for the
 * texts expected on each. Each test builds its model objects first, then the shell on top of them,
 * and loads the QML last, when the state to be shown is already set. The root test runs the event
 * loop twice before checking, once for the tabs and once for the animations, since neither can be
 * counted on right after the call that starts it.
 */
#include "core/app/AppState.h"
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "core/views/onboarding/OnboardingViewModel.h"
#include "core/views/root/RootModel.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/HomeMenuAdapter.h"
#include "ui/bridge/OnboardingAdapter.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/NavigationHost.h"

#include <gtest/gtest.h>

#include <QQuickItem>

#include <memory>
#include <vector>

namespace tallyvane::ui {
namespace {

using models::PrinterConnectionStatus;
using models::RobotServerConnectionConfig;

// Every item of the tree under `item` with this object name.
QList<QQuickItem*> itemsNamed(QQuickItem* item, const QString& name) {
    // Goes depth first through the visual tree and looks inside a match as well. `item` itself is
    // not tested, only what lies under it.
    QList<QQuickItem*> found;
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == name) found.append(child);
        found.append(itemsNamed(child, name));
    }
    return found;
}

class RootRenderTest : public ::testing::Test {
protected:
    // Clears the static services, which in the root test hold the addresses of appState and
    // resources. The destructor body runs before the members are destroyed, so those pointers are
    // gone before their targets.
    ~RootRenderTest() override { HomeMenuAdapter::setServices(std::nullopt); }

    // First member, so that guiApp() has run before the others are built.
    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    app::AppState appState;
    utility::ObservableValue<views::app::AppViewModelState> flags;
    views::Navigator navigator{{}, nullptr};
};

TEST_F(RootRenderTest, TheOnboardingPage) {
    AppShell shell{navigator, resources};
    OnboardingAdapter adapter{std::make_shared<views::onboarding::OnboardingViewModel>(guiExecutor())};
    fixtures::RenderCheck render({480, 800});
    ASSERT_TRUE(render.load(QUrl("qrc:/qt/qml/Tallyvane/screens/OnboardingView.qml"),
                            {{"vm", QVariant::fromValue<QObject*>(&adapter)}}));
    EXPECT_TRUE(render.check(
        "onboarding",
        {"Welcome", resources.getString(resources::Res::string::onboarding_desc).c_str(), "Go to settings"}));
    EXPECT_EQ(render.find("backButton")->isVisible(), false);
}

// Sample data: a robot server, three pending requests, two print tasks and the printer connected.
TEST_F(RootRenderTest, TheRootWithFourTabsAndTheirBadges) {
    const RobotServerConnectionConfig lobby{
        .serviceName = "lobby-robots", .password = "pw", .name = "Lobby robots"};
    models::UserSettings settings;
    // The same record is both list entry and current choice. The check at the end looks for its
    // name, "Lobby robots", not for its serviceName.
    settings.robotServerConnectionConfigs = {lobby};
    settings.currentRobotServerConnectionConfig = lobby;
    appState.setUserSettings(settings);
    // Default-made tasks are enough, as only their counts are looked for, as the badges "3" and
    // "2".
    appState.pendingTasks.setValue(std::vector<models::PendingTask>(3));
    appState.printTasks.setValue(std::vector<models::PrintTask>(2));
    appState.printerConnectionStatus.setValue(PrinterConnectionStatus::CONNECTED);
    flags.setValue({.showRobotTabs = true, .showPrintsTab = true});
    views::root::RootModel root(navigator, flags, appState, resources, guiExecutor());
    HomeMenuAdapter::setServices(
        HomeMenuAdapter::Services{&appState, nullptr, &resources, {}, guiExecutor()});
    // root is declared before the shell that gets its address, and so is destroyed after it.
    AppShell shell{navigator, resources, nullptr, &root};
    // The root model works through guiExecutor(), so the tabs may come only once events are
    // processed; counting them before this wait could find none.
    ASSERT_TRUE(processUntil([&] { return shell.navigation().currentTab() == 0; }));
    ASSERT_EQ(shell.navigation().tabs().size(), 4);

    fixtures::RenderCheck render({480, 800});
    ASSERT_TRUE(render.load(QUrl("qrc:/tests/RootPreview.qml")));
    // Both counted tabs play the alert animation once it is loaded.
    constexpr int kReady = 2;
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] {
        const auto animations = itemsNamed(render.root(), "alertAnimation");
        // The count has to be tested first: all_of is true for an empty list, so without it the
        // wait would end at once with no animation in the tree.
        return animations.size() == 2 &&
               std::all_of(animations.begin(), animations.end(), [](QQuickItem* item) {
                   return item->isVisible() && item->property("status").toInt() == kReady;
               });
    }));
    EXPECT_TRUE(render.check(
        "root", {"Pending tasks", "Quick actions", "Robots", "Print tasks", "3", "2", "Lobby robots"}));
}

}  // namespace
}  // namespace tallyvane::ui
