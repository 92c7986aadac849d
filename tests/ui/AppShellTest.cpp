#include "ui/shell/AppShell.h"

#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "core/views/onboarding/OnboardingViewModel.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/ViewModelAdapter.h"
#include "ui/shell/NavigationHost.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QSet>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace tallyvane::ui {
namespace {

class AppShellTest : public ::testing::Test {
protected:
    static std::shared_ptr<views::ViewModelWithLifecycle> makeViewModel(const views::Route& route) {
        if (std::holds_alternative<views::OnboardingView>(route))
            return std::make_shared<views::onboarding::OnboardingViewModel>(guiExecutor());
        return nullptr;
    }

    // A text item of the window showing exactly `text`.
    bool shows(const QString& text) const { return shows(shell.window()->contentItem(), text); }
    static bool shows(QQuickItem* item, const QString& text) {
        if (!item->isVisible()) return false;
        if (item->property("text").toString() == text) return true;
        const auto children = item->childItems();
        return std::any_of(children.begin(), children.end(),
                           [&](QQuickItem* child) { return shows(child, text); });
    }

    // The shown window draws a frame: it is on screen at its size.
    bool drawsAFrame() {
        int drawn = 0;
        const auto connection =
            QObject::connect(shell.window(), &QQuickWindow::frameSwapped, shell.window(), [&] { ++drawn; });
        shell.window()->update();
        const bool done = processUntil([&] { return drawn > 0; });
        QObject::disconnect(connection);
        return done;
    }

    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{&makeViewModel, nullptr};
    AppShell shell{navigator, resources};
};

TEST_F(AppShellTest, RendersTheStartScreenToAPictureThatIsNotBlank) {
    ASSERT_TRUE(shell.load());
    ASSERT_TRUE(processUntil([&] { return shows("Welcome"); }));
    // The onboarding's own page from the screen table, with its adapter, not the placeholder.
    ASSERT_EQ(shell.navigation().pages().size(), 1);
    const QVariantMap start = shell.navigation().pages()[0].toMap();
    EXPECT_EQ(start.value("page").toUrl(), QUrl("qrc:/qt/qml/Tallyvane/screens/OnboardingView.qml"));
    QObject* vm = start.value("properties").toMap().value("vm").value<QObject*>();
    ASSERT_NE(vm, nullptr);
    EXPECT_STREQ(vm->metaObject()->className(), "tallyvane::ui::OnboardingAdapter");

    // Grabbed once the window has drawn: before that the offscreen window has nothing to give.
    ASSERT_TRUE(drawsAFrame());
    QImage picture = shell.window()->grabWindow();
    ASSERT_FALSE(picture.isNull());
    fixtures::TempFolder folder;
    std::filesystem::path file = folder.path() / "start.png";
    if (const char* keep = std::getenv("TALLYVANE_SCREENSHOT_DIR"))
        file = std::filesystem::path(keep) / "start.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));

    QImage reread(QString::fromStdString(file.string()));
    ASSERT_EQ(reread.size(), picture.size());
    QSet<QRgb> colours;
    for (int y = 0; y < reread.height(); y += 4)
        for (int x = 0; x < reread.width(); x += 4) colours.insert(reread.pixel(x, y));
    EXPECT_GT(colours.size(), 2);
}

// A page draws its toasts on the window's content, which ends where the tab bar starts.
TEST_F(AppShellTest, APagesToastShowsAboveTheTabBar) {
    ASSERT_TRUE(shell.load());
    shell.navigation().setTabItems({{"Pending tasks", views::PendingTasksView{}}});
    QQuickItem* stack = shell.window()->findChild<QQuickItem*>("pageStack");
    ASSERT_NE(stack, nullptr);
    ASSERT_TRUE(processUntil([&] { return shows("Welcome"); }));
    ASSERT_TRUE(drawsAFrame());
    auto* page = stack->property("currentItem").value<QQuickItem*>();
    ASSERT_NE(page, nullptr);

    QQmlComponent component(&shell.engine());
    component.setData("import QtQuick\nimport Tallyvane\nBetterToast {}\n", QUrl("qrc:/tests/PageToast.qml"));
    std::unique_ptr<QObject> made(component.create(qmlContext(page)));
    auto* toasts = qobject_cast<QQuickItem*>(made.get());
    ASSERT_NE(toasts, nullptr) << component.errorString().toStdString();
    toasts->setParentItem(page);
    QMetaObject::invokeMethod(toasts, "show", Q_ARG(QVariant, QString("Saved")));

    QQuickItem* toast = shell.window()->findChild<QQuickItem*>("toast");
    ASSERT_NE(toast, nullptr);
    QQuickItem* tabBar = shell.window()->findChild<QQuickItem*>("tabView");
    ASSERT_NE(tabBar, nullptr);
    const double toastBottom = toast->mapToScene(QPointF(0, toast->height())).y();
    const double tabBarTop = tabBar->mapToScene(QPointF(0, 0)).y();
    EXPECT_GT(tabBar->height(), 0);
    EXPECT_DOUBLE_EQ(tabBarTop + tabBar->height(), shell.window()->height());
    // 64 above the bar, as above the bottom of the window's content.
    EXPECT_DOUBLE_EQ(toastBottom, tabBarTop - 64);
}

// Without tabs (no connection yet: the welcome page, settings and about) the page reaches the window's
// bottom edge; with tabs it ends where the bar starts.
TEST_F(AppShellTest, ThePagesTakeTheTabBarsRoomWhileThereAreNoTabs) {
    ASSERT_TRUE(shell.load());
    ASSERT_TRUE(processUntil([&] { return shows("Welcome"); }));
    // Laid out at the window's size once it has drawn.
    ASSERT_TRUE(drawsAFrame());
    QQuickItem* stack = shell.window()->findChild<QQuickItem*>("pageStack");
    QQuickItem* tabBar = shell.window()->findChild<QQuickItem*>("tabView");
    ASSERT_NE(stack, nullptr);
    ASSERT_NE(tabBar, nullptr);
    auto pageBottom = [&] { return stack->mapToScene(QPointF(0, stack->height())).y(); };
    EXPECT_DOUBLE_EQ(pageBottom(), shell.window()->height());
    EXPECT_FALSE(tabBar->isVisible());

    shell.navigation().setTabItems({{"Pending tasks", views::PendingTasksView{}}});
    ASSERT_TRUE(processUntil([&] { return tabBar->isVisible(); }));
    EXPECT_GT(tabBar->height(), 0);
    EXPECT_DOUBLE_EQ(pageBottom(), tabBar->mapToScene(QPointF(0, 0)).y());
    shell.navigation().setTabItems({});
    ASSERT_TRUE(processUntil([&] { return !tabBar->isVisible(); }));
    EXPECT_DOUBLE_EQ(pageBottom(), shell.window()->height());
}

// A toast comes above an open dialog and its dimming: the window shows the toast's own white where the
// dialog dims everything else.
TEST_F(AppShellTest, AToastShowsAboveAnOpenDialogAndItsDimming) {
    ASSERT_TRUE(shell.load());
    QQuickItem* stack = shell.window()->findChild<QQuickItem*>("pageStack");
    ASSERT_NE(stack, nullptr);
    ASSERT_TRUE(processUntil([&] { return shows("Welcome"); }));
    auto* page = stack->property("currentItem").value<QQuickItem*>();
    ASSERT_NE(page, nullptr);

    QQmlComponent component(&shell.engine());
    component.setData(
        "import QtQuick\nimport Tallyvane\nItem {\n"
        "    anchors.fill: parent\n"
        "    AlertFrame { show: true; title: \"Careful\"; text: \"Sure?\" }\n"
        "    BetterToast { id: toasts }\n"
        "    function toast(text) { toasts.show(text) }\n"
        "}\n",
        QUrl("qrc:/tests/DialogToast.qml"));
    std::unique_ptr<QObject> made(component.create(qmlContext(page)));
    auto* scene = qobject_cast<QQuickItem*>(made.get());
    ASSERT_NE(scene, nullptr) << component.errorString().toStdString();
    scene->setParentItem(page);
    ASSERT_TRUE(processUntil([&] { return shows("Sure?"); }));
    QMetaObject::invokeMethod(scene, "toast", Q_ARG(QVariant, QString("Saved")));
    QQuickItem* toast = shell.window()->findChild<QQuickItem*>("toast");
    ASSERT_NE(toast, nullptr);
    // Its fade held at full, so that a slow machine does not see it already fading.
    ASSERT_TRUE(fixtures::RenderCheck::holdToastAtFull(toast));

    ASSERT_TRUE(drawsAFrame());
    const QImage picture = shell.window()->grabWindow();
    if (const char* keep = std::getenv("TALLYVANE_SCREENSHOT_DIR"))
        picture.save(
            QString::fromStdString((std::filesystem::path(keep) / "toast-over-dialog.png").string()));
    // Inside the toast, left of its centred text; and the dimmed window beside the toast.
    const QPointF inside = toast->mapToScene(QPointF(6, toast->height() / 2));
    const QPointF beside = toast->mapToScene(QPointF(-20, toast->height() / 2));
    const qreal scale = picture.width() / shell.window()->width();
    auto pixel = [&](QPointF point) { return picture.pixelColor((point * scale).toPoint()); };
    EXPECT_EQ(pixel(inside), QColor(Qt::white));
    EXPECT_LT(pixel(beside).lightness(), 200) << "the dialog dims the window";
}

TEST_F(AppShellTest, TheShownWindowResumesTheTopScreenAndHidingItPauses) {
    ASSERT_TRUE(shell.load());
    auto top = navigator.currentBackStackEntry()->id;
    ASSERT_TRUE(processUntil([&] { return navigator.isResumed(top); }));
    shell.window()->hide();
    EXPECT_FALSE(navigator.isResumed(top));
    shell.window()->show();
    EXPECT_TRUE(navigator.isResumed(top));
}

// A hidden window stops the top page (its streams and polling) but leaves it the shown page, whose own work
// goes on; a page that another covers is neither.
TEST_F(AppShellTest, AHiddenWindowStopsTheTopPageAndKeepsItShown) {
    ASSERT_TRUE(shell.load());
    auto* adapter = qobject_cast<ViewModelAdapter*>(
        shell.navigation().pages().front().toMap().value("properties").toMap().value("vm").value<QObject*>());
    ASSERT_NE(adapter, nullptr);
    ASSERT_TRUE(processUntil([&] { return adapter->isStarted(); }));
    EXPECT_TRUE(adapter->isShown());

    shell.window()->hide();
    EXPECT_FALSE(adapter->isStarted());
    EXPECT_TRUE(adapter->isShown());
    shell.window()->show();
    EXPECT_TRUE(adapter->isStarted());

    // The page stack follows the back stack on the GUI thread's next turn.
    navigator.navigateToScreen(views::SettingsView{});
    ASSERT_TRUE(processUntil([&] { return !adapter->isShown(); }));
    EXPECT_FALSE(adapter->isStarted());
    ASSERT_TRUE(navigator.tryPopBackStack(false));
    ASSERT_TRUE(processUntil([&] { return adapter->isShown(); }));
    EXPECT_TRUE(adapter->isStarted());
}

TEST_F(AppShellTest, ThePageStackFollowsTheNavigatorAndTheTabsSwitch) {
    ASSERT_TRUE(shell.load());
    shell.navigation().setTabItems(
        {{"Pending tasks", views::PendingTasksView{}}, {"Robots", views::RobotsView{}}});
    ASSERT_EQ(shell.navigation().tabs().size(), 2);
    EXPECT_EQ(shell.navigation().tabs()[1].toMap().value("titleKey"), QVariant(QString("robots")));

    shell.navigation().selectTab(1);
    EXPECT_TRUE(std::holds_alternative<views::RobotsView>(navigator.currentBackStackEntry()->route));
    ASSERT_TRUE(processUntil([&] { return shell.navigation().pages().size() == 2; }));
    EXPECT_TRUE(shell.navigation().tabs()[1].toMap().value("selected").toBool());
    EXPECT_EQ(shell.navigation().currentTab(), 1);
    ASSERT_TRUE(processUntil([&] { return shows("Robots"); }));
    if (const char* keep = std::getenv("TALLYVANE_SCREENSHOT_DIR"))
        shell.window()->grabWindow().save(
            QString::fromStdString((std::filesystem::path(keep) / "tabs.png").string()));

    navigator.navigateToScreen(views::SettingsView{});
    ASSERT_TRUE(processUntil([&] { return shows("Settings"); }));
    EXPECT_EQ(shell.navigation().pages().size(), 3);
    EXPECT_EQ(shell.navigation().currentTab(), -1);

    // The settings page above the robots tab gives way to the pending-tasks tab: the view replaces its top.
    shell.navigation().selectTab(0);
    ASSERT_TRUE(processUntil([&] { return shows("Pending tasks") && !shows("Settings"); }));
    EXPECT_EQ(shell.navigation().pages().size(), 3);
    EXPECT_EQ(shell.navigation().currentTab(), 0);
}

TEST_F(AppShellTest, ATabIsSelectedByTheKindOfTheShownScreenNotItsArguments) {
    ASSERT_TRUE(shell.load());
    shell.navigation().setTabItems({{"Pending tasks", views::PendingTasksView{}},
                                    {"Quick actions", views::QuickActionsView{}},
                                    {"Also quick actions", views::QuickActionsView{}}});
    navigator.navigateToScreen(views::QuickActionsView{.pendingTaskId = "7"});
    // The first of two tabs of the same kind.
    EXPECT_EQ(shell.navigation().currentTab(), 1);
    navigator.navigateToScreen(views::SettingsView{});
    EXPECT_EQ(shell.navigation().currentTab(), -1);
}

TEST_F(AppShellTest, TheOnboardingButtonOpensOneSettingsScreen) {
    ASSERT_TRUE(shell.load());
    ASSERT_TRUE(processUntil([&] { return shows("Go to settings"); }));
    QObject* vm =
        shell.navigation().pages()[0].toMap().value("properties").toMap().value("vm").value<QObject*>();
    ASSERT_NE(vm, nullptr);
    QMetaObject::invokeMethod(vm, "goToSettings");
    QMetaObject::invokeMethod(vm, "goToSettings");
    ASSERT_EQ(navigator.backStack().value().size(), 2u);
    EXPECT_TRUE(std::holds_alternative<views::SettingsView>(navigator.currentBackStackEntry()->route));
}

TEST_F(AppShellTest, TheManualInputsEditButtonOpensTheQuickItemsEditor) {
    shell.navigation().openQuickItemsEditor();
    ASSERT_TRUE(navigator.currentBackStackEntry());
    EXPECT_TRUE(std::holds_alternative<views::EditPickupDeliverQuickItemsView>(
        navigator.currentBackStackEntry()->route));
    EXPECT_EQ(navigator.backStack().value().size(), 2u);
    // Asked again while it is shown: no second copy on the stack.
    shell.navigation().openQuickItemsEditor();
    EXPECT_EQ(navigator.backStack().value().size(), 2u);
}

}  // namespace
}  // namespace tallyvane::ui
