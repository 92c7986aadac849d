#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "platform/linux/ZxingQrFrameDecoder.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/settings/SettingsFixture.h"
#include "tests/support/Subprocess.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/KeyedListModel.h"
#include "ui/bridge/QrScannerAdapter.h"
#include "ui/bridge/QrScannerParts.h"
#include "ui/bridge/SettingsAdapter.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QtQuickTest/quicktest.h>
#include <QClipboard>
#include <QCoreApplication>
#include <QImage>
#include <QJSValue>
#include <QJsonDocument>
#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tallyvane::ui {
namespace {

using models::RobotServerConnectionConfig;
using models::UserSettings;
using namespace std::chrono_literals;
using views::settings::testing::organizationConfig;
using views::settings::testing::serviceConfig;

const QUrl kPage("qrc:/qt/qml/Tallyvane/screens/SettingsView.qml");
const std::string kHallPassword = "hall-pw-7731";
const std::string kVenueCode = "VENUECODE42";

QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

void findAll(QQuickItem* item, const QString& name, std::vector<QQuickItem*>& found) {
    if (!item) return;
    if (item->objectName() == name) found.push_back(item);
    for (QQuickItem* child : item->childItems()) findAll(child, name, found);
}

// Every text the page's items hold, shown or not (dialogs live in the window's overlay).
void allTexts(QQuickItem* item, QStringList& texts) {
    if (!item) return;
    const QVariant text = item->property("text");
    if (text.isValid()) texts << text.toString();
    for (QQuickItem* child : item->childItems()) allTexts(child, texts);
}

void click(QQuickWindow& window, QQuickItem* item) {
    ASSERT_TRUE(item);
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// The saved-connection rows in drawing order: {name shown, marked current}.
struct ShownRow {
    QString name;
    bool current;
    bool operator==(const ShownRow&) const = default;
};

void PrintTo(const ShownRow& row, std::ostream* out) {
    *out << row.name.toStdString() << (row.current ? " (current)" : "");
}

std::vector<ShownRow> shownRows(QQuickItem* root) {
    std::vector<QQuickItem*> rows;
    findAll(root, "connectionRow", rows);
    std::vector<ShownRow> shown;
    for (QQuickItem* row : rows) {
        if (!row->isVisible()) continue;
        QQuickItem* name = findItem(row, "connectionName");
        shown.push_back(
            {name ? name->property("text").toString() : QString(), row->property("current").toBool()});
    }
    return shown;
}

// The settings page over the real view model (in-memory peers, manual clock), drawn offscreen on the GUI
// thread with the app's module and texts; the scanner has no camera, as on a machine without one.
class SettingsScreenTest : public views::settings::testing::SettingsFixture {
protected:
    SettingsScreenTest() {
        provideQrScannerParts(
            {.crashReporter = &crashReporter,
             .makeDecoder = [] { return std::make_unique<platform::linux::ZxingQrFrameDecoder>(); },
             .videoInput = [] { return std::nullopt; }});
    }
    ~SettingsScreenTest() override {
        render.reset();
        adapter.reset();
        destroy();
        // A connection flow outlives its view model: let it end while the clock and the peers still live.
        advanceGui(1000ms);
        provideQrScannerParts({});
    }

    utility::MainExecutor mainExecutor() override { return guiExecutor(); }

    // Two saved connections, the hall being the current one.
    void haveTwoConnections() {
        const RobotServerConnectionConfig hall = serviceConfig("zorv-hall", kHallPassword, "Hall");
        const RobotServerConnectionConfig venue = organizationConfig(kVenueCode, "Downtown venue", "org-1");
        UserSettings settings;
        settings.robotServerConnectionConfigs = {venue, hall};
        settings.currentRobotServerConnectionConfig = hall;
        haveSettings(settings);
    }

    ::testing::AssertionResult show(QSize size = {540, 1280}) {
        create();
        viewModel->onResume();
        adapter = std::make_unique<SettingsAdapter>(viewModel);
        adapter->setStarted(true);
        render = std::make_unique<fixtures::RenderCheck>(size);
        if (!render->load(kPage,
                          {{"vm", QVariant::fromValue(static_cast<ViewModelAdapter*>(adapter.get()))}}))
            return ::testing::AssertionFailure() << "the page did not load";
        drain();
        return ::testing::AssertionSuccess();
    }

    // Runs what is ready on the GUI thread, including what that makes ready.
    void drain() {
        for (int round = 0; round < 50; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    // Moves the manual clock in small steps, letting the GUI thread run after each.
    void advanceGui(std::chrono::milliseconds by) {
        for (auto passed = 0ms; passed < by; passed += 5ms) {
            clock.advance(std::min(5ms, by - passed));
            drain();
        }
    }

    QObject* dialog(const char* name) const { return render->root()->findChild<QObject*>(name); }
    bool dialogShown(const char* name) const {
        QObject* found = dialog(name);
        return found && found->property("show").toBool();
    }

    // The page in the shell's own window, over the onboarding, with the shell's keys.
    ::testing::AssertionResult showInShell() {
        create();
        if (!shell.load()) return ::testing::AssertionFailure() << "the window did not open";
        navigator.setHostResumed(true);
        navigator.navigateToScreen(views::SettingsView{});
        // At rest: the page stack takes no press while a page moves.
        QQuickItem* stack = shell.window()->findChild<QQuickItem*>("pageStack");
        if (!fixtures::RenderCheck::processUntil([&] {
                return inShell("settingsBase") && shell.window()->isActive() &&
                       !stack->property("busy").toBool();
            }))
            return ::testing::AssertionFailure() << "the page did not show";
        drain();
        return ::testing::AssertionSuccess();
    }
    QQuickItem* inShell(const QString& name) const {
        return fixtures::RenderCheck::findVisible(shell.window()->contentItem(), name);
    }

    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    // Shows this page's view model for the settings route (showInShell), nothing for any other.
    views::Navigator navigator{
        [this](const views::Route& route) -> std::shared_ptr<views::ViewModelWithLifecycle> {
            if (std::holds_alternative<views::SettingsView>(route)) return viewModel;
            return nullptr;
        },
        nullptr};
    AppShell shell{navigator, resources};
    std::unique_ptr<SettingsAdapter> adapter;
    std::unique_ptr<fixtures::RenderCheck> render;
};

TEST_F(SettingsScreenTest, RenderTwoSavedConnectionsWithTheVpnWarning) {
    haveTwoConnections();
    appState.vpnEnabled.setValue(true);
    // A desktop with settings pages of its own (GNOME's, KDE's): the language and VPN buttons open them.
    desktop.pages = {platform::DesktopSettingsPage::Language, platform::DesktopSettingsPage::Notifications,
                     platform::DesktopSettingsPage::Network};
    actionsInUse = &desktopActions;
    ASSERT_TRUE(show());
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return shownRows(render->root()).size() == 2; }));
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] {
        return findItem(render->root(), "vpnWarning") && findItem(render->root(), "vpnWarning")->isVisible();
    }));

    EXPECT_EQ(shownRows(render->root()), (std::vector<ShownRow>{{"Downtown venue", false}, {"Hall", true}}));
    EXPECT_TRUE(render->check("settings_two_connections_vpn",
                              {"Settings", "Robot server", "Open VPN settings", "Scan a QR code to connect",
                               "Hall", "Downtown venue", "Time format", "12-hour", "24-hour",
                               "Receive notifications", "Full screen", "Language settings"}));
    EXPECT_EQ(findItem(render->root(), "timeFormatSegments")->property("currentIndex").toInt(), 0);
    EXPECT_EQ(findItem(render->root(), "notificationsSwitch")->property("checked").toBool(),
              state().enableReceiveNotifications);

    // Neither the page nor what QML can read of the adapter holds a password or an access code.
    QStringList texts;
    allTexts(render->window().contentItem(), texts);
    const QString shown = texts.join("\n");
    QString exposed = QString::fromUtf8(QJsonDocument::fromVariant(adapter->state()).toJson());
    auto* rows = adapter->lists().value("connections").value<KeyedListModel*>();
    ASSERT_NE(rows, nullptr);
    for (int row = 0; row < rows->count(); ++row)
        exposed += QString::fromUtf8(QJsonDocument::fromVariant(rows->get(row)).toJson());
    for (const std::string& secret : {kHallPassword, kVenueCode}) {
        EXPECT_FALSE(shown.contains(QString::fromStdString(secret))) << secret;
        EXPECT_FALSE(exposed.contains(QString::fromStdString(secret))) << secret;
    }
}

// The visible item of the window (page and popups) with this object name, or null.
QQuickItem* shownItem(fixtures::RenderCheck& render, const QString& name) {
    return fixtures::RenderCheck::findVisible(render.window().contentItem(), name);
}

// A desktop without settings pages of its own, and a build without a web base address: no control is offered
// that would open nothing, the language section says how the language is chosen, and the notification switch
// says where notifications are turned off.
TEST_F(SettingsScreenTest, ADesktopWithoutSettingsPagesOffersNoControlThatDoesNothing) {
    appState.vpnEnabled.setValue(true);
    actionsInUse = &desktopActions;
    ASSERT_TRUE(show());
    ASSERT_TRUE(
        fixtures::RenderCheck::processUntil([&] { return shownItem(*render, "vpnWarning") != nullptr; }));
    ASSERT_TRUE(fixtures::RenderCheck::processUntil(
        [&] { return findItem(render->root(), "notificationsSwitch")->property("checked").toBool(); }));
    EXPECT_TRUE(render->check(
        "settings_without_desktop_pages",
        {"A VPN is on. Please turn it off so the app can reach the robot server.",
         "The app uses the desktop's language: change the desktop's language and start the app again."}));
    EXPECT_FALSE(render->showsText("Language settings"));
    EXPECT_FALSE(render->showsText("Open VPN settings"));

    click(render->window(), findItem(render->root(), "notificationsSwitch"));
    // The view model's texts come from the fixture's table, which shows each key.
    const QString told = "<notifications_follow_desktop>";
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return render->showsText(told); }));
    EXPECT_TRUE(urlOpener.opened.empty());

    click(render->window(), findItem(render->root(), "moreOptionsButton"));
    ASSERT_TRUE(
        fixtures::RenderCheck::processUntil([&] { return shownItem(*render, "aboutItem") != nullptr; }));
    EXPECT_EQ(shownItem(*render, "manageAccountItem"), nullptr) << "no account page to open";
    EXPECT_TRUE(render->check("settings_menu_without_account", {"About"}));
}

TEST_F(SettingsScreenTest, TheMenusAccountItemHasAnAccountIconAndOpensTheAccountPage) {
    options.webBaseAddress = "https://web.example";
    ASSERT_TRUE(show({540, 900}));
    click(render->window(), findItem(render->root(), "moreOptionsButton"));
    ASSERT_TRUE(fixtures::RenderCheck::processUntil(
        [&] { return shownItem(*render, "manageAccountItem") != nullptr; }));
    EXPECT_TRUE(render->check("settings_menu", {"Manage account", "About"}));
    QQuickItem* item = shownItem(*render, "manageAccountItem");
    QStringList glyphs;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* under) {
        const QVariant glyph = under->property("glyph");
        if (glyph.isValid()) glyphs << glyph.toString();
        for (QQuickItem* child : under->childItems()) walk(child);
    };
    walk(item);
    // The icon font's "manage_accounts", not its telephone.
    EXPECT_EQ(glyphs, QStringList{QString(QChar(0xf02e))});

    click(render->window(), item);
    EXPECT_EQ(urlOpener.opened, std::vector<std::string>{"https://web.example/app/home"});
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] {
        return shownItem(*render, "aboutItem") == nullptr;
    })) << "the menu closes";
}

// The row's text is as much the scan button as its icon.
TEST_F(SettingsScreenTest, ATapOnTheScanRowsTextOpensTheScanner) {
    ASSERT_TRUE(show({540, 900}));
    QQuickItem* text = findItem(render->root(), "scanRowText");
    ASSERT_NE(text, nullptr);
    // Towards the end of the text, well away from the icon.
    const QPointF point = text->mapToScene(QPointF(text->width() * 0.75, text->height() / 2));
    QTest::mouseClick(&render->window(), Qt::LeftButton, {}, point.toPoint());
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return state().showQrScanner; }));
    EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(),
                         views::settings::testing::AnalyticsEvent{"settings_qr_tapped", {}}),
              1);
}

// The page as the app's window holds it, above the tab bar: scrolled to its end, its last control (the
// language settings) ends above the bar, never under it.
TEST_F(SettingsScreenTest, InTheShellTheLastControlScrollsAboveTheTabBar) {
    haveTwoConnections();
    create();
    viewModel->onResume();
    adapter = std::make_unique<SettingsAdapter>(viewModel);
    adapter->setStarted(true);
    render = std::make_unique<fixtures::RenderCheck>(QSize(480, 800));
    ASSERT_TRUE(render->loadInShell(
        kPage, {{"vm", QVariant::fromValue(static_cast<ViewModelAdapter*>(adapter.get()))}}, -1));
    drain();
    QQuickItem* content = findItem(render->root(), "settingsContent");
    QQuickItem* last = findItem(render->root(), "languageSettingsButton");
    QQuickItem* tabBar = fixtures::RenderCheck::findVisible(render->window().contentItem(), "tabView");
    ASSERT_NE(content, nullptr);
    ASSERT_NE(last, nullptr);
    ASSERT_NE(tabBar, nullptr);
    auto* flick = content->property("flickable").value<QQuickItem*>();
    ASSERT_NE(flick, nullptr);
    flick->setProperty("contentY",
                       std::max(0.0, flick->property("contentHeight").toReal() - flick->height()));
    drain();
    EXPECT_TRUE(render->check("settings_in_shell_end", {"Language settings"}));
    EXPECT_LE(last->mapToScene(QPointF(0, last->height())).y(), tabBar->mapToScene(QPointF(0, 0)).y() + 0.5);
}

TEST_F(SettingsScreenTest, DeletingARowAsksWithItsNameAndConfirmingRemovesIt) {
    haveTwoConnections();
    ASSERT_TRUE(show({540, 1000}));
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return shownRows(render->root()).size() == 2; }));
    std::vector<QQuickItem*> rows;
    findAll(render->root(), "connectionRow", rows);
    click(render->window(), findItem(rows.at(0), "deleteConnectionButton"));
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return dialogShown("deleteConnectionAlert"); }));
    EXPECT_EQ(state().pendingDeleteConfig, organizationConfig(kVenueCode, "Downtown venue", "org-1"));
    EXPECT_TRUE(render->check("settings_delete_dialog",
                              {"Delete connection", "Delete the connection “Downtown venue”?", "Confirm"}));

    QMetaObject::invokeMethod(dialog("deleteConnectionAlert"), "confirmClicked");
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return shownRows(render->root()).size() == 1; }));
    EXPECT_EQ(shownRows(render->root()), (std::vector<ShownRow>{{"Hall", true}}));
    EXPECT_FALSE(dialogShown("deleteConnectionAlert"));
    EXPECT_EQ(state().pendingDeleteConfig, std::nullopt);
}

const std::string kLobbyCode = R"({"serviceName":"zorv-lobby","password":"lobby-pw"})";

// The lobby's connection code, drawn by qrencode into a PNG in `folder`.
std::filesystem::path lobbyCodePicture(const fixtures::TempFolder& folder) {
    const auto png = folder.path() / "code.png";
    EXPECT_EQ(
        tallyvane::testing::runProgram({TALLYVANE_QRENCODE, "-o", png.string(), "-s", "6", "--", kLobbyCode}),
        0);
    return png;
}

// The page with two saved connections and the lobby's robot server to be found, its scanner opened.
class SettingsScannerTest : public SettingsScreenTest {
protected:
    void openScanner() {
        haveTwoConnections();
        discover("zorv-lobby", "10.0.0.7");
        ASSERT_TRUE(show({540, 1000}));
        QMetaObject::invokeMethod(adapter.get(), "onScanClientIp");
        ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return overlay() != nullptr; }));
        scanner = overlay()->findChild<QrScannerAdapter*>();
        ASSERT_NE(scanner, nullptr);
    }

    QQuickItem* overlay() const {
        QQuickItem* loader = findItem(render->root(), "qrScannerLoader");
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }

    // Once the lobby's code reached the scanner: connecting dialog, success dialog, then the new connection
    // listed (by its service name: it has no name of its own) and marked current.
    void expectTheLobbyBecomesTheCurrentRow() {
        ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return dialogShown("connectingAlert"); }));
        EXPECT_FALSE(state().showQrScanner);
        EXPECT_TRUE(render->check("settings_connecting_dialog", {"Connecting…", "Cancel"}));
        advanceGui(options.disconnectPause + 10ms);
        ASSERT_TRUE(
            fixtures::RenderCheck::processUntil([&] { return dialogShown("connectionSuccessfulAlert"); }));
        EXPECT_FALSE(dialogShown("connectingAlert"));
        EXPECT_TRUE(render->check("settings_success_dialog", {"Connection successful"}));

        QMetaObject::invokeMethod(dialog("connectionSuccessfulAlert"), "confirmClicked");
        ASSERT_TRUE(
            fixtures::RenderCheck::processUntil([&] { return !dialogShown("connectionSuccessfulAlert"); }));
        ASSERT_TRUE(
            fixtures::RenderCheck::processUntil([&] { return shownRows(render->root()).size() == 3; }));
        EXPECT_EQ(shownRows(render->root()),
                  (std::vector<ShownRow>{{"Downtown venue", false}, {"Hall", false}, {"zorv-lobby", true}}));
        EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(),
                             views::settings::testing::AnalyticsEvent{"settings_qr_scanned", {}}),
                  1);
    }

    fixtures::TempFolder folder;
    QrScannerAdapter* scanner = nullptr;
};

// A code made by qrencode, seen by the scanner as a camera frame.
TEST_F(SettingsScannerTest, AScannedFrameConnectsAndBecomesTheCurrentRow) {
    platform::linux::ZxingQrFrameDecoder decoder;
    const std::vector<std::string> texts =
        decodeQrImage(decoder, QImage(QString::fromStdString(lobbyCodePicture(folder).string())));
    ASSERT_EQ(texts, std::vector<std::string>{kLobbyCode});
    ASSERT_NO_FATAL_FAILURE(openScanner());

    for (const std::string& text : texts) scanner->scanResult(QString::fromStdString(text));
    ASSERT_NO_FATAL_FAILURE(expectTheLobbyBecomesTheCurrentRow());
}

enum class ImageWay { FileDialog, Clipboard };

struct ImageWayCase {
    std::string name;
    ImageWay way;
};

void PrintTo(const ImageWayCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsScannerImageTest : public SettingsScannerTest,
                                 public ::testing::WithParamInterface<ImageWayCase> {};

// On a machine without a camera the scanner offers an image of the code: the same code as a PNG, opened in
// the file dialog or pasted, connects the same way.
TEST_P(SettingsScannerImageTest, AnImageOfTheCodeConnectsAndBecomesTheCurrentRow) {
    const std::filesystem::path png = lobbyCodePicture(folder);
    ASSERT_NO_FATAL_FAILURE(openScanner());
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return scanner->panel() == "NoCamera"; }));
    ASSERT_TRUE(fixtures::RenderCheck::processUntil(
        [&] { return !QQuickTest::qIsPolishScheduled(&render->window()); }));

    switch (GetParam().way) {
        case ImageWay::FileDialog: {
            QQuickItem* button = findItem(overlay(), "openImageButton");
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(
                &render->window(), Qt::LeftButton, {},
                button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
            auto* fileDialog = overlay()->findChild<QObject*>("imageDialog");
            ASSERT_NE(fileDialog, nullptr);
            ASSERT_TRUE(fixtures::RenderCheck::processUntil(
                [&] { return fileDialog->property("visible").toBool(); }));
            // The file chosen in Qt's own dialog (the platform has no native one), as a click on it would.
            QObject* chooser = fixtures::RenderCheck::fileDialogImpl(render->window().contentItem());
            ASSERT_NE(chooser, nullptr);
            chooser->setProperty("selectedFile", QUrl::fromLocalFile(QString::fromStdString(png.string())));
            QMetaObject::invokeMethod(fileDialog, "accept");
            break;
        }
        case ImageWay::Clipboard:
            QGuiApplication::clipboard()->setImage(QImage(QString::fromStdString(png.string())));
            QTest::keyClick(&render->window(), Qt::Key_V, Qt::ControlModifier);
            break;
    }
    ASSERT_NO_FATAL_FAILURE(expectTheLobbyBecomesTheCurrentRow());
}

INSTANTIATE_TEST_SUITE_P(Ways, SettingsScannerImageTest,
                         ::testing::Values(ImageWayCase{"FileDialog", ImageWay::FileDialog},
                                           ImageWayCase{"Clipboard", ImageWay::Clipboard}),
                         [](const ::testing::TestParamInfo<ImageWayCase>& info) { return info.param.name; });

TEST_F(SettingsScreenTest, BackClosesTheOpenScannerAndLeavesThePageOpen) {
    ASSERT_TRUE(show({540, 900}));
    QMetaObject::invokeMethod(adapter.get(), "onScanClientIp");
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] {
        return findItem(render->root(), "qrScannerLoader")->property("item").value<QObject*>() != nullptr;
    }));
    QQuickItem* base = findItem(render->root(), "settingsBase");
    ASSERT_NE(base, nullptr);
    QJSValue back = base->property("backAction").value<QJSValue>();
    ASSERT_TRUE(back.isCallable());
    const QJSValue result = back.call();
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return !state().showQrScanner; }));
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] {
        return findItem(render->root(), "qrScannerLoader")->property("item").value<QObject*>() == nullptr;
    }));
}

// An error the scanner raised goes when the scanner closes, rather than staying over the sections it
// uncovers; an error shown while the scanner is closed stays for its own time.
TEST_F(SettingsScreenTest, TheScannersErrorToastGoesWithTheScanner) {
    ASSERT_TRUE(show({540, 900}));
    auto toastShown = [&] {
        return fixtures::RenderCheck::findVisible(render->window().contentItem(), "toast") != nullptr;
    };
    QMetaObject::invokeMethod(adapter.get(), "onScanClientIp");
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] {
        return findItem(render->root(), "qrScannerLoader")->property("item").value<QObject*>() != nullptr;
    }));
    Q_EMIT adapter->toast("Error", "no video input");
    ASSERT_TRUE(fixtures::RenderCheck::processUntil(toastShown));
    ASSERT_TRUE(fixtures::RenderCheck::holdToastAtFull(
        fixtures::RenderCheck::findVisible(render->window().contentItem(), "toast")));
    QMetaObject::invokeMethod(adapter.get(), "onQrScannerViewDismissed");
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return !state().showQrScanner && !toastShown(); }));

    Q_EMIT adapter->toast("Error", "The server could not be reached");
    ASSERT_TRUE(fixtures::RenderCheck::processUntil(toastShown));
    ASSERT_TRUE(fixtures::RenderCheck::holdToastAtFull(
        fixtures::RenderCheck::findVisible(render->window().contentItem(), "toast")));
    drain();
    EXPECT_TRUE(toastShown());
}

// The keys on the scanner, in the shell's window: each goes one layer back, and the page stays.
struct ScannerKeyCase {
    std::string name;
    // Opens the manual page first, its field focused.
    bool manualPage;
    Qt::Key key;
    // After the key: the scanner still shows, on this panel.
    bool scannerOpen;
    const char* panel;
};

void PrintTo(const ScannerKeyCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsScannerKeysTest : public SettingsScreenTest,
                                public ::testing::WithParamInterface<ScannerKeyCase> {};

TEST_P(SettingsScannerKeysTest, GoesOneLayerBack) {
    const ScannerKeyCase& c = GetParam();
    ASSERT_TRUE(showInShell());
    QQuickItem* scanButton = inShell("scanButton");
    ASSERT_NE(scanButton, nullptr);
    click(*shell.window(), scanButton);
    QrScannerAdapter* scanner = nullptr;
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] {
        QQuickItem* overlay = inShell("qrScannerLoader");
        QQuickItem* shown = overlay ? overlay->property("item").value<QQuickItem*>() : nullptr;
        scanner = shown ? shown->findChild<QrScannerAdapter*>() : nullptr;
        return scanner && scanner->panel() == "NoCamera";
    }));
    if (c.manualPage) {
        click(*shell.window(), inShell("manualChoiceButton"));
        ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] {
            QQuickItem* field = inShell("codeField");
            return field && field->hasActiveFocus();
        })) << "the code field takes the focus";
    }
    QTest::keyClick(shell.window(), c.key);
    drain();
    EXPECT_EQ(state().showQrScanner, c.scannerOpen);
    if (c.scannerOpen) {
        EXPECT_EQ(scanner->panel(), c.panel);
    }
    EXPECT_EQ(navigator.backStack().value().size(), 2u) << "the settings page stays";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsScannerKeysTest,
    ::testing::Values(ScannerKeyCase{"EscapeClosesTheScanner", false, Qt::Key_Escape, false, ""},
                      ScannerKeyCase{"BackSpaceClosesTheScanner", false, Qt::Key_Backspace, false, ""},
                      ScannerKeyCase{"EscapeLeavesTheManualPage", true, Qt::Key_Escape, true, "NoCamera"},
                      ScannerKeyCase{"BackSpaceInTheEmptyFieldStays", true, Qt::Key_Backspace, true,
                                     "ManualEntry"}),
    [](const ::testing::TestParamInfo<ScannerKeyCase>& info) { return info.param.name; });

// The code typed on the manual page goes out with Return, as its submit button sends it; Return with an
// empty field sends nothing.
TEST_F(SettingsScreenTest, ReturnSubmitsTheTypedAccessCode) {
    ASSERT_TRUE(showInShell());
    click(*shell.window(), inShell("scanButton"));
    ASSERT_TRUE(
        fixtures::RenderCheck::processUntil([&] { return inShell("manualChoiceButton") != nullptr; }));
    click(*shell.window(), inShell("manualChoiceButton"));
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] {
        QQuickItem* field = inShell("codeField");
        return field && field->hasActiveFocus();
    }));
    QTest::keyClick(shell.window(), Qt::Key_Return);
    drain();
    EXPECT_TRUE(state().showQrScanner) << "nothing typed, nothing sent";
    for (const char letter : std::string("venue42")) QTest::keyClick(shell.window(), letter);
    EXPECT_EQ(inShell("codeField")->property("text").toString(), "VENUE42");
    QTest::keyClick(shell.window(), Qt::Key_Return);
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return !state().showQrScanner; }));
    EXPECT_EQ(navigator.backStack().value().size(), 2u);
}

// The more-options menu of the settings page closes with Escape, and the page stays.
TEST_F(SettingsScreenTest, EscapeClosesTheMoreOptionsMenu) {
    ASSERT_TRUE(showInShell());
    click(*shell.window(), inShell("moreOptionsButton"));
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return inShell("aboutItem") != nullptr; }));
    QTest::keyClick(shell.window(), Qt::Key_Escape);
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return inShell("aboutItem") == nullptr; }));
    drain();
    EXPECT_EQ(navigator.backStack().value().size(), 2u);
}

// The connection dialogs' buttons, on a code typed into the scanner: what each leaves behind.
struct DialogCase {
    std::string name;
    std::vector<views::settings::testing::Attempt> attempts;
    // How long the manual clock runs after the code was delivered.
    std::chrono::milliseconds wait;
    const char* dialog;
    // The dialog's own signal, as its button (or a tap outside) emits it.
    const char* button;
    bool stillConnecting;
    bool errorShown;
    bool scannerOpen;
    // Once the attempt had all the time it needs: the code was saved.
    bool saved;
};

void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsDialogTest : public SettingsScreenTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(SettingsDialogTest, TheButtonReachesTheViewModelInOrder) {
    const DialogCase& c = GetParam();
    discover("zorv-lobby", "10.0.0.7");
    client.attempts = c.attempts;
    ASSERT_TRUE(show({540, 900}));
    QMetaObject::invokeMethod(adapter.get(), "onQrScannerViewFinished",
                              Q_ARG(QString, R"({"serviceName":"zorv-lobby","password":"lobby-pw"})"));
    advanceGui(c.wait);
    // The flow's steps run on other threads too: the clock goes on in small steps until the dialog is up,
    // so a pause that starts late is still reached.
    for (int step = 0; step < 4000 && !dialogShown(c.dialog); ++step) advanceGui(5ms);
    ASSERT_TRUE(dialogShown(c.dialog));

    ASSERT_TRUE(QMetaObject::invokeMethod(dialog(c.dialog), c.button));
    drain();
    EXPECT_EQ(state().showConnecting, c.stillConnecting);
    EXPECT_EQ(dialogShown("connectingAlert"), c.stillConnecting);
    EXPECT_EQ(state().showError.has_value(), c.errorShown);
    EXPECT_EQ(dialogShown("connectionErrorAlert"), c.errorShown);
    EXPECT_EQ(state().showQrScanner, c.scannerOpen);
    // Whatever the attempt still had to do, done.
    advanceGui(500ms);
    EXPECT_EQ(!stored().robotServerConnectionConfigs.empty(), c.saved);
}

using views::settings::testing::Attempt;

INSTANTIATE_TEST_SUITE_P(
    Buttons, SettingsDialogTest,
    ::testing::Values(
        // The connecting dialog: only its cancel button ends the attempt.
        DialogCase{
            "ConnectingCancel", {}, 0ms, "connectingAlert", "confirmClicked", false, false, false, false},
        DialogCase{
            "ConnectingTapOutside", {}, 0ms, "connectingAlert", "dismissRequested", true, false, false, true},
        // The error dialog: retry starts a new scan, close only closes, a tap outside does nothing.
        DialogCase{"ErrorRetry",
                   {Attempt::Fail, Attempt::Fail},
                   200ms,
                   "connectionErrorAlert",
                   "confirmClicked",
                   false,
                   false,
                   true,
                   false},
        DialogCase{"ErrorClose",
                   {Attempt::Fail, Attempt::Fail},
                   200ms,
                   "connectionErrorAlert",
                   "dismissClicked",
                   false,
                   false,
                   false,
                   false},
        DialogCase{"ErrorTapOutside",
                   {Attempt::Fail, Attempt::Fail},
                   200ms,
                   "connectionErrorAlert",
                   "dismissRequested",
                   false,
                   true,
                   false,
                   false}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::ui
