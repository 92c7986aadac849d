/*
 * Drives the home menu in an offscreen window with clicks, wheel turns and keys, and checks what
 * it shows and what it asks of the services behind it. The services reach the adapter through a
 * static call, so a test makes that call before it loads the page, and the fixture withdraws them
 * at the end. A switch of connection is followed from the list through the question to the fake
 * service's count of saves, while navigation is caught in a vector of routes. The menu reacts
 * through the event loop, so the tests wait for one effect before they act again.
 */
#include "core/app/AppState.h"
#include "core/models/StringKeys.h"
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "tests/fakes/FakeUtilityService.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/HomeMenuAdapter.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <vector>

namespace tallyvane::ui {
namespace {

using models::PrinterConnectionStatus;
using models::RobotServerConnectionConfig;

// Parsed when a test loads it, so a mistake in this text shows as a failed loadText and not as a
// build error.
const QByteArray kPage = R"(
import QtQuick
import Tallyvane

Item {
    HomeMenu {
        anchors.right: parent.right
        anchors.rightMargin: 8
        y: 8
    }
}
)";

// The first item of the window (popups included) with this object name.
QQuickItem* itemNamed(QQuickItem* item, const QString& name) {
    // Searches depth first, below the given item but not the item itself. A child that has the
    // name but is not visible is passed over, though its own children are still searched.
    // isVisible takes the parents into account, so the rows of a hidden list are not found, and
    // the tests can read null as a closed list.
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == name && child->isVisible()) return child;
        if (QQuickItem* found = itemNamed(child, name)) return found;
    }
    return nullptr;
}

class HomeMenuTest : public ::testing::Test {
protected:
    HomeMenuTest() {
        models::UserSettings settings;
        settings.robotServerConnectionConfigs = {lobby, terrace};
        settings.currentRobotServerConnectionConfig = lobby;
        appState.setUserSettings(settings);
        // The service and the app state start from the same settings, so a later difference comes
        // from the menu.
        utility.settings = settings;
    }
    // The services hold pointers into this fixture. This body runs before the members are
    // destroyed, so the adapter is told to drop them while they are still good.
    ~HomeMenuTest() override { HomeMenuAdapter::setServices(std::nullopt); }

    void useServices() {
        // Not part of the constructor, so that one test can draw the menu with no services. Routes
        // are only recorded here; nothing navigates.
        HomeMenuAdapter::setServices(HomeMenuAdapter::Services{
            &appState, &utility, &resources, [this](const views::Route& route) { moves.push_back(route); },
            guiExecutor()});
    }
    // Taps the named item of the window; false when there is none.
    bool tap(const QString& name) {
        QQuickItem* item = itemNamed(render.window().contentItem(), name);
        if (!item) return false;
        // The click lands on this point of the window, so a row scrolled out of sight has to be
        // brought into the window before it can be tapped.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&render.window(), Qt::LeftButton, {}, centre.toPoint());
        return true;
    }
    // Looks the item up afresh on each call, as rows come and go when a list opens and closes.
    QQuickItem* item(const QString& name) { return itemNamed(render.window().contentItem(), name); }

    // The order counts. The application comes before anything that needs it, and the render stands
    // last, so its window and page are destroyed while the app state and the service still exist.
    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    AppShell shell{navigator, resources};
    const RobotServerConnectionConfig lobby{.serviceName = "lobby-robots", .password = "pw", .name = "Lobby"};
    // Has no display name, so the menu has to fall back on the service name as its label. The
    // access code is there to check that it is not shown.
    const RobotServerConnectionConfig terrace{
        .serviceName = "terrace-robots-with-a-long-service-name", .password = "pw", .accessCode = "SECRET-7"};
    app::AppState appState;
    fakes::FakeUtilityService utility;
    std::vector<views::Route> moves;
    fixtures::RenderCheck render{{480, 400}};
};

// The list marks the connection in use; choosing another closes the list and asks, and only the answer
// switches through the service.
TEST_F(HomeMenuTest, ChoosingAConnectionClosesTheListAsksAndSwitchesThroughTheService) {
    useServices();
    ASSERT_TRUE(render.loadText(kPage));
    // Waited for and not read once, since the current connection reaches the label through the
    // event loop.
    ASSERT_TRUE(processUntil([&] { return item("connectionSelector")->property("text") == "Lobby"; }));
    EXPECT_LE(item("connectionSelector")->width(), 140);
    ASSERT_TRUE(tap("connectionSelector"));
    ASSERT_TRUE(processUntil([&] { return item("connection1") != nullptr; }));
    // The long label is whole in the list, and the access code shows nowhere.
    EXPECT_TRUE(render.check("home-menu-connections", {"Lobby", "terrace-robots-with-a-long-service-name"}));
    EXPECT_FALSE(render.showsText("SECRET-7"));
    // The search starts from each row, as it has to tell one row's tick from another's.
    EXPECT_NE(itemNamed(item("connection0"), "selectedTick"), nullptr);
    EXPECT_EQ(itemNamed(item("connection1"), "selectedTick"), nullptr);
    EXPECT_NE(item("connection0")->property("color"), item("connection1")->property("color"));
    ASSERT_TRUE(tap("connection1"));
    ASSERT_TRUE(processUntil([&] { return item("connection1") == nullptr; }));
    // Built from the string resource with the label as its argument, so a change of wording does
    // not break the test.
    const QString question = QString::fromStdString(resources.getString(
        models::keys::switch_connection_question, {"terrace-robots-with-a-long-service-name"}));
    ASSERT_TRUE(processUntil([&] { return render.showsText(question); }));
    EXPECT_TRUE(render.check("home-menu-switch-question", {question}));
    // Choosing alone must save nothing; the count may move only after the confirmation further
    // down.
    EXPECT_EQ(utility.locked([&] { return utility.saveCount; }), 0);

    // Cancelled, nothing changes; asked again and confirmed, the switch goes ahead.
    ASSERT_TRUE(tap("dismissButton"));
    ASSERT_TRUE(processUntil([&] { return !render.showsText(question); }));
    EXPECT_EQ(utility.locked([&] { return utility.saveCount; }), 0);
    ASSERT_TRUE(tap("connectionSelector"));
    ASSERT_TRUE(processUntil([&] { return item("connection1") != nullptr; }));
    ASSERT_TRUE(tap("connection1"));
    ASSERT_TRUE(processUntil([&] { return render.showsText(question); }));
    ASSERT_TRUE(tap("confirmButton"));
    ASSERT_TRUE(processUntil([&] { return !render.showsText(question); }));
    // The save may come after the question has gone, so the count is waited for before the
    // settings are read.
    ASSERT_TRUE(processUntil([&] { return utility.locked([&] { return utility.saveCount; }) == 1; }));
    EXPECT_EQ(utility.settings.currentRobotServerConnectionConfig, terrace);
    // Lets the finished switch leave the menu's scope before the menu goes: cancelling a job whose completion
    // is still queued on a loop executor trips a use-after-free inside Asio's co_spawn (see CoroutineScope).
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

// A venue with many saved connections: the list keeps inside the window and scrolls to the last of them.
TEST_F(HomeMenuTest, ALongListOfConnectionsScrollsToItsLast) {
    // Replaces the two connections set by the constructor, in the app state and in the service
    // alike, before the menu is given either.
    models::UserSettings settings;
    for (int i = 0; i < 20; ++i)
        settings.robotServerConnectionConfigs.push_back({.serviceName = "venue-" + std::to_string(i),
                                                         .password = "pw",
                                                         .name = "Venue " + std::to_string(i)});
    settings.currentRobotServerConnectionConfig = settings.robotServerConnectionConfigs.front();
    appState.setUserSettings(settings);
    utility.settings = settings;
    useServices();
    ASSERT_TRUE(render.loadText(kPage));
    ASSERT_TRUE(processUntil([&] { return item("connectionSelector")->property("text") == "Venue 0"; }));
    ASSERT_TRUE(tap("connectionSelector"));
    QQuickItem* first = nullptr;
    // Keeps the pointer from the round that found the row, for use after the wait.
    ASSERT_TRUE(processUntil([&] { return (first = item("connection0")) != nullptr; }));
    // The last row has to exist as soon as the list opens, even outside the window, since
    // isVisible says nothing about position.
    QQuickItem* last = item("connection19");
    ASSERT_NE(last, nullptr);
    const QRectF window(QPointF(0, 0), QSizeF(render.window().size()));
    // The whole row has to lie inside; one that is partly cut off does not count, while touching
    // the edge does.
    const auto inWindow = [&](QQuickItem* row) {
        return window.contains(row->mapRectToScene(row->boundingRect()));
    };
    EXPECT_TRUE(inWindow(first));
    for (int turn = 0; turn < 20 && !inWindow(last); ++turn) {
        const QPointF at = first->mapToScene({first->width() / 2, first->height() / 2});
        // A notch of an ordinary wheel is 120, so -360 is three notches towards the end of the
        // list.
        QWheelEvent wheel(at, render.window().mapToGlobal(at), {}, {0, -360}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&render.window(), &wheel);
        // The condition is never true, so this simply runs the loop for 20 rounds and lets the
        // list move before the row's place is tested again.
        processUntil([] { return false; }, 20);
    }
    ASSERT_TRUE(inWindow(last)) << "the last connection lies in the window after scrolling";
    EXPECT_TRUE(render.check("home-menu-long-list-end", {"Venue 19"}));
    ASSERT_TRUE(tap("connection19"));
    ASSERT_TRUE(processUntil([&] { return item("confirmButton") != nullptr; }));
    ASSERT_TRUE(tap("confirmButton"));
    ASSERT_TRUE(processUntil([&] { return utility.locked([&] { return utility.saveCount; }) == 1; }));
    EXPECT_EQ(utility.settings.currentRobotServerConnectionConfig,
              settings.robotServerConnectionConfigs.back());
    // Drains the loop as the first switch test does, for the same reason: the finished job has to
    // leave the menu's scope before the menu goes.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

TEST_F(HomeMenuTest, MoreOptionsOfferPrinterSettingsOnlyWhileThePrinterIsConnected) {
    useServices();
    ASSERT_TRUE(render.loadText(kPage));
    ASSERT_TRUE(tap("moreOptions"));
    ASSERT_TRUE(processUntil([&] { return item("settingsEntry") != nullptr; }));
    EXPECT_EQ(item("printerSettingsEntry"), nullptr);
    // Changed while the list is open: the entry has to appear without the list being opened again.
    appState.printerConnectionStatus.setValue(PrinterConnectionStatus::CONNECTED);
    ASSERT_TRUE(processUntil([&] { return item("printerSettingsEntry") != nullptr; }));
    EXPECT_TRUE(render.check("home-menu-options", {"Settings", "Printer settings"}));
    ASSERT_TRUE(tap("printerSettingsEntry"));
    ASSERT_TRUE(processUntil([&] { return item("settingsEntry") == nullptr; }));
    // Compares the whole vector, so a second move from the same tap would fail as well.
    EXPECT_EQ(moves, (std::vector<views::Route>{views::PrinterSettingsView{}}));
}

// Escape closes either list of the menu, the window's focus having been wherever a click left it.
struct MenuCase {
    const char* name;
    const char* opener;
    // An item found only while the list is open, so its coming and going stands for opening and
    // closing.
    const char* row;
};

class HomeMenuEscapeTest : public HomeMenuTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(HomeMenuEscapeTest, EscapeClosesTheOpenList) {
    const MenuCase& c = GetParam();
    useServices();
    ASSERT_TRUE(render.loadText(kPage));
    // The label shows that the menu has taken in the settings, so the selector is not tapped
    // before it has connections to list.
    ASSERT_TRUE(processUntil([&] { return item("connectionSelector")->property("text") == "Lobby"; }));
    ASSERT_TRUE(tap(c.opener));
    ASSERT_TRUE(processUntil([&] { return item(c.row) != nullptr; }));
    QTest::keyClick(&render.window(), Qt::Key_Escape);
    ASSERT_TRUE(processUntil([&] { return item(c.row) == nullptr; }));
    EXPECT_EQ(utility.locked([&] { return utility.saveCount; }), 0) << "closing chooses nothing";
    EXPECT_TRUE(moves.empty());
}

INSTANTIATE_TEST_SUITE_P(Lists, HomeMenuEscapeTest,
                         ::testing::Values(MenuCase{"Connections", "connectionSelector", "connection1"},
                                           MenuCase{"MoreOptions", "moreOptions", "settingsEntry"}),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

// A narrow window cuts a long connection name to 140 dp; a wide one has room for the whole of it.
TEST_F(HomeMenuTest, AWideWindowShowsTheWholeConnectionName) {
    models::UserSettings settings;
    const RobotServerConnectionConfig server{
        .serviceName = "rs-1", .password = "pw", .name = "Robot Server Terrace And Garden"};
    settings.robotServerConnectionConfigs = {server};
    settings.currentRobotServerConnectionConfig = server;
    appState.setUserSettings(settings);
    utility.settings = settings;
    useServices();
    ASSERT_TRUE(render.loadText(kPage));
    QQuickItem* selector = nullptr;
    ASSERT_TRUE(processUntil([&] {
        // Looked up in each round, and the null test has to come before the property is read. The
        // last pointer found is used for the rest of the test.
        selector = item("connectionSelector");
        return selector && selector->property("text") == "Robot Server Terrace And Garden";
    }));
    // The width the full name asks for, taken while the selector is still held to 140. Reaching
    // exactly this width after the resize means that nothing is cut.
    const double whole = selector->implicitWidth();
    ASSERT_GT(whole, 140) << "the name is longer than a phone's bar leaves it";
    EXPECT_LE(selector->width(), 140);
    render.window().resize(1280, 400);
    ASSERT_TRUE(processUntil([&] { return selector->width() == whole; }));
    EXPECT_TRUE(render.check("home-menu-wide", {"Robot Server Terrace And Garden"}));
}

TEST_F(HomeMenuTest, DrawnAloneItShowsNoneAndTheSelectorIsDisabled) {
    // useServices is not called, so the menu has neither an app state nor a service behind it.
    ASSERT_TRUE(render.loadText(kPage));
    QQuickItem* selector = item("connectionSelector");
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->property("text"), "None");
    EXPECT_FALSE(selector->isEnabled());
    // tap clicks any visible item, enabled or not, so the click is really sent and must open
    // nothing.
    tap("connectionSelector");
    EXPECT_EQ(item("connection0"), nullptr);
}

}  // namespace
}  // namespace tallyvane::ui
