#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "tests/fixtures/FakePermissions.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/PermissionFlows.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QQuickItem>

#include <functional>
#include <string>

namespace tallyvane::ui {
namespace {

// `component` is the QML type put into the page and `stream` is the event name it listens for.
// `texts` holds the dialog's wording followed by its button labels.
struct FlowCase {
    const char* component;
    const char* stream;
    QStringList texts;
};

// GoogleTest finds this by argument lookup and prints the component's name for a parameter, where
// it would otherwise dump the struct's bytes.
void PrintTo(const FlowCase& c, std::ostream* out) {
    *out << c.component;
}

// A flow component dropped into a page as a screen does, fed by a stand-in for the screen's adapter, over
// permissions that are all refused: the request brings up the settings dialog, drawn as a person sees it.
class PermissionFlowRenderTest : public ::testing::TestWithParam<FlowCase> {
protected:
    // The sources go to the shell's own `permissionFlows()`, not to a separate object, so the QML
    // flows use these fakes. Notifications are refused by giving no status at all, the camera and
    // local network by a plain false.
    PermissionFlowRenderTest() {
        camera.granted = false;
        notifications.status = std::nullopt;
        shell.permissionFlows().setSources(
            {.main = guiExecutor(),
             .camera = &camera,
             .notifications = &notifications,
             .localNetwork = []() -> utility::Awaitable<bool> { co_return false; },
             .openSettings = [this](PermissionFlowAdapter::Kind) { ++settingsOpened; }});
    }

    // The visible item of the window with this object name, or null.
    static QQuickItem* shown(fixtures::RenderCheck& render, const QString& name) {
        // Searches from the window's content item, so items drawn outside the loaded page are
        // found too. The walk covers the whole tree but keeps the first match, a parent before its
        // children. `isVisible()` is already false below a hidden ancestor, so a closed dialog
        // whose items still exist gives null.
        QQuickItem* found = nullptr;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!found && item->objectName() == name && item->isVisible()) found = item;
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(render.window().contentItem());
        return found;
    }

    // Members are built in the order they are declared: the application first, then `resources`
    // and `navigator`, which `shell` takes in its constructor.
    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    AppShell shell{navigator, resources};
    fixtures::FakeCameraPermission camera;
    fixtures::FakeNotificationPermission notifications;
    int settingsOpened = 0;
};

// A page holding the flow `component` over a stand-in screen: `send(stream)` raises the screen's event, and
// `calls` lists what the flow reported, in order.
QString flowPage(const char* component) {
    // `%1` becomes the component's type name. `concat` makes a new array that is assigned back, so
    // the handlers replace `calls` and keep the order of the reports.
    return QStringLiteral(R"qml(
        import QtQuick
        import Tallyvane
        Item {
            id: page
            property var calls: []
            function send(stream) { screen.event(stream, true) }
            QtObject {
                id: screen
                signal event(string stream, var value)
                property bool started: true
            }
            %1 {
                requests: screen
                onDismiss: page.calls = page.calls.concat(["dismiss"])
                onPermissionDenied: page.calls = page.calls.concat(["denied"])
                onPermissionGranted: page.calls = page.calls.concat(["granted"])
            }
        })qml")
        .arg(QLatin1String(component));
}

TEST_P(PermissionFlowRenderTest, ARefusedRequestShowsTheSettingsDialogAndCancelReportsTheDenial) {
    fixtures::RenderCheck render({800, 600});
    const QString page = flowPage(GetParam().component);
    ASSERT_TRUE(render.loadText(page.toUtf8()));
    EXPECT_EQ(shown(render, "card"), nullptr) << "nothing shows before a request";

    // The parameter of a QML function without a type is a QVariant, so the argument must be passed
    // as one or the method is not found by its signature.
    QMetaObject::invokeMethod(render.root(), "send", Q_ARG(QVariant, QString(GetParam().stream)));
    // The refusal arrives through the GUI executor, so the card cannot be expected right after
    // `send` returns.
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return shown(render, "card") != nullptr; }));
    // The name differs by component, for example "permission_dialog_CameraPermissionFlow", which
    // keeps the three cases apart.
    EXPECT_TRUE(render.check(std::string("permission_dialog_") + GetParam().component, GetParam().texts));

    QQuickItem* confirm = shown(render, "confirmButton");
    QQuickItem* cancel = shown(render, "dismissButton");
    ASSERT_TRUE(confirm && cancel);
    EXPECT_EQ(confirm->property("contentColor").value<QColor>(), QColor(0, 0, 255));
    EXPECT_EQ(cancel->property("contentColor").value<QColor>(), QColor(0x88, 0x88, 0x88));
    // An item's own `x` is relative to its parent; mapping both origins to the scene makes them
    // comparable. The larger value is further right.
    EXPECT_GT(confirm->mapToScene({0, 0}).x(), cancel->mapToScene({0, 0}).x()) << "cancel comes first";

    // Emits the button's signal directly, so this covers what a click leads to and not whether the
    // pointer would hit the button.
    QMetaObject::invokeMethod(cancel, "clicked");
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return shown(render, "card") == nullptr; }));
    // The card's disappearance is awaited first, because the adapter reports the dismissal and the
    // denial before its alert number returns to zero.
    EXPECT_EQ(render.root()->property("calls").toStringList(), (QStringList{"dismiss", "denied"}));
    EXPECT_EQ(settingsOpened, 0);
}

// The texts are the English wording that the "en_US.UTF-8" resources give, not keys, so a change
// of wording in the string table has to be followed here.
INSTANTIATE_TEST_SUITE_P(
    Flows, PermissionFlowRenderTest,
    ::testing::Values(
        FlowCase{
            "CameraPermissionFlow",
            "requestedCameraPermission",
            {"Camera access denied",
             "This app needs the camera to scan QR codes. Please allow camera access in the app settings.",
             "Open app settings", "Cancel"}},
        FlowCase{
            "NotificationPermissionFlow",
            "requestedNotificationPermission",
            {"Notifications are off",
             "To be alerted to new guest requests, turn on notifications for this app in the app settings.",
             "Open app settings", "Cancel"}},
        FlowCase{"LocalNetworkPermissionFlow",
                 "requestedLocalNetworkPermission",
                 {"Local network access denied",
                  "Without local network access the app cannot reach the robot server. Turn it on in the app "
                  "settings.",
                  "Open app settings", "Cancel"}}),
    [](const auto& info) { return std::string(info.param.component); });

// Where the desktop has no settings page for the permission: the dialog says what to do instead and offers
// only to close it.
class PermissionFlowWithoutSettingsRenderTest : public PermissionFlowRenderTest {
protected:
    // The base constructor has already set sources and made the permissions refuse; this second
    // call replaces the sources with ones whose `offersSettings` answers false. `openSettings`
    // still counts, so a test can show that it was not called.
    PermissionFlowWithoutSettingsRenderTest() {
        shell.permissionFlows().setSources(
            {.main = guiExecutor(),
             .camera = &camera,
             .notifications = &notifications,
             .localNetwork = []() -> utility::Awaitable<bool> { co_return false; },
             .openSettings = [this](PermissionFlowAdapter::Kind) { ++settingsOpened; },
             .offersSettings = [](PermissionFlowAdapter::Kind) { return false; }});
    }
};

TEST_P(PermissionFlowWithoutSettingsRenderTest, TheDialogSaysWhatToDoAndOffersOnlyClose) {
    fixtures::RenderCheck render({800, 600});
    const QString page = flowPage(GetParam().component);
    ASSERT_TRUE(render.loadText(page.toUtf8()));
    QMetaObject::invokeMethod(render.root(), "send", Q_ARG(QVariant, QString(GetParam().stream)));
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return shown(render, "card") != nullptr; }));
    // The prefix differs from the one in the dialog's other test, so the same component has a
    // separate name for each form.
    EXPECT_TRUE(render.check(std::string("permission_dialog_without_settings_") + GetParam().component,
                             GetParam().texts));
    // Null means that no visible button has this name; a hidden one may exist.
    EXPECT_EQ(shown(render, "confirmButton"), nullptr);
    EXPECT_FALSE(render.showsText("Open app settings"));

    // The same object name as Cancel in the two-button dialog, here with the label "Close".
    // Pressing it also reports "dismiss" and then "denied".
    QQuickItem* close = shown(render, "dismissButton");
    ASSERT_NE(close, nullptr);
    QMetaObject::invokeMethod(close, "clicked");
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return shown(render, "card") == nullptr; }));
    EXPECT_EQ(render.root()->property("calls").toStringList(), (QStringList{"dismiss", "denied"}));
    EXPECT_EQ(settingsOpened, 0);
}

// A derived suite does not take over the base suite's instantiation or its parameterised tests, so
// it needs its own list. These texts end in a single button label.
INSTANTIATE_TEST_SUITE_P(
    Flows, PermissionFlowWithoutSettingsRenderTest,
    ::testing::Values(
        FlowCase{
            "CameraPermissionFlow",
            "requestedCameraPermission",
            {"Camera access denied",
             "Your account may not use this machine's camera. Ask the machine's administrator for access to "
             "it.",
             "Close"}},
        FlowCase{"NotificationPermissionFlow",
                 "requestedNotificationPermission",
                 {"Notifications are off",
                  "No notification service answers in this desktop session, so the app cannot show "
                  "notifications.",
                  "Close"}},
        FlowCase{
            "LocalNetworkPermissionFlow",
            "requestedLocalNetworkPermission",
            {"Local network access denied",
             "The app cannot reach the local network. Check this machine's network connection and firewall.",
             "Close"}}),
    [](const auto& info) { return std::string(info.param.component); });

// The confirm button opens the settings; another stream's events are not requests of this flow.
TEST_F(PermissionFlowRenderTest, OpenAppSettingsClosesTheDialogAndOtherStreamsAreIgnored) {
    // A TEST_F has no parameter, so `GetParam()` may not be used here and the page is written out
    // in full. It handles just `onDismiss`, so `calls` cannot show a grant or a denial.
    fixtures::RenderCheck render({800, 600});
    ASSERT_TRUE(render.loadText(R"qml(
        import QtQuick
        import Tallyvane
        Item {
            id: page
            property var calls: []
            function send(stream) { screen.event(stream, true) }
            QtObject {
                id: screen
                signal event(string stream, var value)
                property bool started: true
            }
            NotificationPermissionFlow {
                requests: screen
                onDismiss: page.calls = page.calls.concat(["dismiss"])
            }
        })qml"));
    QMetaObject::invokeMethod(render.root(), "send", Q_ARG(QVariant, QString("requestedCameraPermission")));
    // The marker is posted after the event and so runs behind anything the event queued. A count
    // of zero then means that the event was ignored, not that its request was still waiting.
    bool drained = false;
    utility::asio::post(guiExecutor(), [&drained] { drained = true; });
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return drained; }));
    EXPECT_EQ(notifications.asked(), 0);

    QMetaObject::invokeMethod(render.root(), "send",
                              Q_ARG(QVariant, QString("requestedNotificationPermission")));
    ASSERT_TRUE(
        fixtures::RenderCheck::processUntil([&] { return shown(render, "confirmButton") != nullptr; }));
    QMetaObject::invokeMethod(shown(render, "confirmButton"), "clicked");
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return shown(render, "card") == nullptr; }));
    // Already counted when the card is gone, since the adapter calls for the settings before it
    // clears its alert.
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(render.root()->property("calls").toStringList(), QStringList{"dismiss"});
}

}  // namespace
}  // namespace tallyvane::ui
