/*
 * Loads the about page's QML offscreen and checks its texts, its dialogs and the address its
 * buttons open. makeViewModel builds the view models over a lookup that takes its answers from the
 * fixture's queue; a test wraps the result in an AboutAdapter and hands that to the page as vm.
 * Lookups and state changes go through the GUI executor, so a test has to pump events with
 * processUntil before it looks at the page. The length of the queue tells how many lookups have
 * run. The queue and the store id flag must be set before makeViewModel, because a silent check
 * starts without being asked for.
 */
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/update/AppStoreUpdateChecker.h"
#include "core/views/Navigator.h"
#include "core/views/about/AboutViewModel.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/AboutAdapter.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QPointF>
#include <QQuickItem>

#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyvane::ui {
namespace {

// Takes any address and keeps the opened ones in order, so a test can compare them without
// launching a browser.
class RecordingUrlOpener : public platform::IUrlOpener {
public:
    bool canOpenUrl(const std::string&) const override { return true; }
    void openUrl(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

// The about page drawn offscreen with the app's module and texts; the store's answers are scripted and the
// checks run on the GUI thread.
class AboutRenderTest : public ::testing::Test {
protected:
    // The lookup captures the fixture and runs on the GUI executor, like the state changes, so the
    // queue is used from one thread and needs no lock. The view model must not run a lookup once
    // the fixture is gone.
    std::shared_ptr<views::about::AboutViewModel> makeViewModel(
        std::string webBaseAddress = "https://web.example") {
        auto update = std::make_shared<views::about::UpdateViewModel>(
            [this](std::stop_token) {
                // Tested before the queue is read, so a test without a store id can leave the
                // queue empty.
                if (!storeIdSet)
                    throw update::UpdateCheckUnavailable("bundleID or currentVersionNumber is null");
                // One answer is used up per lookup. A test must queue one for the silent check and
                // one for each checkForUpdate, as front() on an empty deque is undefined.
                const std::optional<bool> answer = answers.front();
                answers.pop_front();
                // An empty answer becomes an ordinary exception, not UpdateCheckUnavailable; the
                // page words the two differently.
                if (!answer) throw std::runtime_error("The store could not be reached");
                return *answer;
            },
            resources, actions, guiExecutor(), guiExecutor());
        return std::make_shared<views::about::AboutViewModel>("2.4.1 (87)", std::move(update), actions,
                                                              std::move(webBaseAddress), guiExecutor());
    }

    // Members are built in the order they are declared, so the application exists before the
    // resources and the shell, and the opener before the actions that take it.
    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    AppShell shell{navigator, resources};
    RecordingUrlOpener opener;
    platform::ButtonActions actions{opener, {}};
    std::deque<std::optional<bool>> answers;
    // Without a store id the lookup cannot be made at all.
    bool storeIdSet = true;
};

TEST_F(AboutRenderTest, AfterASuccessfulSilentCheckThenTheUpdateDialog) {
    // The first answer goes to the silent check, the second to the check asked for below.
    answers = {true, true};
    auto viewModel = makeViewModel();
    AboutAdapter adapter(viewModel);
    fixtures::RenderCheck render({480, 800});
    // QVariant keeps the static type it is given, so the cast makes vm hold a ViewModelAdapter
    // pointer and not an AboutAdapter pointer.
    ASSERT_TRUE(render.load(QUrl("qrc:/qt/qml/Tallyvane/screens/AboutView.qml"),
                            {{"vm", QVariant::fromValue(static_cast<ViewModelAdapter*>(&adapter))}}));
    // One answer left means the silent lookup has run, but the page may not show its result yet;
    // the next wait is for the line itself.
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return answers.size() == 1; }));
    ASSERT_TRUE(fixtures::RenderCheck::processUntil(
        [&] { return render.find("updateStatusLine") && render.find("updateStatusLine")->isVisible(); }));
    EXPECT_TRUE(render.check("about_update_available",
                             {"About", "Version: 2.4.1 (87)", "New update available", "Check for update"}));

    // Called by name through the meta-object, as QML would call it. The lookup still has to pass
    // through the executor, hence the wait for the dialog's title.
    QMetaObject::invokeMethod(&adapter, "checkForUpdate");
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return render.showsText("New version"); }));
    EXPECT_TRUE(
        render.check("about_update_available_dialog", {"New version", "Close", "Open the downloads page"}));
    EXPECT_FALSE(render.showsText("Open the App Store"));

    // Only the buttons close this dialog; its update button opens the downloads page.
    QObject* dialog = render.root()->findChild<QObject*>("updateAvailableAlert");
    ASSERT_NE(dialog, nullptr);
    // A request to dismiss, such as a tap outside, must leave the flag that holds this dialog
    // open.
    QMetaObject::invokeMethod(dialog, "dismissRequested");
    EXPECT_TRUE(viewModel->update().state().value().showUpdateAvailableAlert);
    // Confirming does two things: it lowers the flag and opens the web base address with
    // "/downloads" added.
    QMetaObject::invokeMethod(dialog, "confirmClicked");
    EXPECT_FALSE(viewModel->update().state().value().showUpdateAvailableAlert);
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://web.example/downloads"});
    // Ends the view model while the adapter, the page and the fixture its lookup uses still exist.
    viewModel->clear();
}

// Drawn as the app's window holds it before any connection: no tab bar, and the page down to the window's
// bottom edge with no empty strip where the bar would be.
TEST_F(AboutRenderTest, InTheShellWithoutTabsThePageReachesTheWindowsBottom) {
    // Just the silent check runs here, so one of the two answers stays queued and the wait below
    // ends at size 1.
    answers = {true, true};
    auto viewModel = makeViewModel();
    AboutAdapter adapter(viewModel);
    fixtures::RenderCheck render({480, 800});
    ASSERT_TRUE(render.loadInShell(QUrl("qrc:/qt/qml/Tallyvane/screens/AboutView.qml"),
                                   {{"vm", QVariant::fromValue(static_cast<ViewModelAdapter*>(&adapter))}},
                                   -1, false));
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return answers.size() == 1; }));
    EXPECT_TRUE(render.check("about_in_shell", {"About", "Version: 2.4.1 (87)", "Check for update"}));
    QQuickItem* page = render.page();
    ASSERT_NE(page, nullptr);
    // Maps the page's bottom left corner to scene coordinates. In a window 800 high it must land
    // at y 800; a strip of 50 kept for a bar would give 750.
    EXPECT_DOUBLE_EQ(page->mapToScene(QPointF(0, page->height())).y(), render.window().height());
    EXPECT_EQ(fixtures::RenderCheck::findVisible(render.window().contentItem(), "tabView"), nullptr);
    viewModel->clear();
}

TEST_F(AboutRenderTest, AFailedCheckOffersTheDownloadsPageAndAnOutsideTapClosesIt) {
    // The silent check finds nothing newer, then the requested check fails.
    answers = {false, std::nullopt};
    auto viewModel = makeViewModel();
    AboutAdapter adapter(viewModel);
    fixtures::RenderCheck render({480, 800});
    ASSERT_TRUE(render.load(QUrl("qrc:/qt/qml/Tallyvane/screens/AboutView.qml"),
                            {{"vm", QVariant::fromValue(static_cast<ViewModelAdapter*>(&adapter))}}));
    QMetaObject::invokeMethod(&adapter, "checkForUpdate");
    // An empty queue means both lookups have run, in whatever state the silent one was when the
    // second was asked for.
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return answers.empty(); }));
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return render.showsText("Update manually"); }));
    // "You have the latest version." belongs to the page under the dialog: the silent check's
    // answer outlives the later failure.
    EXPECT_TRUE(render.check(
        "about_update_failed_dialog",
        {"Update manually", "The check for a new version did not succeed. Try updating manually.",
         "You have the latest version.", "Close", "Open the downloads page"}));
    EXPECT_FALSE(render.showsText("The update could not be installed. Try updating manually."))
        << "nothing was installed";

    QObject* dialog = render.root()->findChild<QObject*>("failedUpdateAlert");
    ASSERT_NE(dialog, nullptr);
    // Unlike the update dialog, this one gives way to a dismiss request. The error text goes, and
    // the earlier answer of false stays.
    QMetaObject::invokeMethod(dialog, "dismissRequested");
    EXPECT_EQ(viewModel->update().state().value().errorMsg, std::nullopt);
    EXPECT_EQ(viewModel->update().state().value().newUpdateAvailable, false);
    viewModel->clear();
}

// An installation without a store id: the check says it cannot be made, and the downloads page is offered
// only when a web base address is set.
struct CannotCheckCase {
    // Ends up in the test's name and in the name given to the render check, so it must be unique
    // and made of letters and digits.
    std::string name;
    std::string webBaseAddress;
    QString text;
    // Whether the downloads button is expected. It is checked both ways, so a button that appears
    // without an address fails the test.
    bool downloads;
};

// GoogleTest finds this by the argument's namespace and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const CannotCheckCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class AboutCannotCheckTest : public AboutRenderTest, public ::testing::WithParamInterface<CannotCheckCase> {};

TEST_P(AboutCannotCheckTest, TheDialogSaysTheCheckCannotBeMade) {
    const CannotCheckCase& c = GetParam();
    // Has to come before makeViewModel, since the silent check reads the flag too and the queue is
    // empty in this test.
    storeIdSet = false;
    auto viewModel = makeViewModel(c.webBaseAddress);
    AboutAdapter adapter(viewModel);
    fixtures::RenderCheck render({480, 800});
    ASSERT_TRUE(render.load(QUrl("qrc:/qt/qml/Tallyvane/screens/AboutView.qml"),
                            {{"vm", QVariant::fromValue(static_cast<ViewModelAdapter*>(&adapter))}}));
    QMetaObject::invokeMethod(&adapter, "checkForUpdate");
    ASSERT_TRUE(
        fixtures::RenderCheck::processUntil([&] { return render.showsText("Cannot check for updates"); }));
    QStringList texts{"Cannot check for updates", c.text, "Close"};
    if (c.downloads) texts << "Open the downloads page";
    EXPECT_TRUE(render.check("about_cannot_check_" + c.name, texts));
    EXPECT_EQ(render.showsText("Open the downloads page"), c.downloads);
    // The wordings for a failed check and a failed install would mislead here, as no lookup was
    // made.
    for (const char* wrong : {"Update manually", "The update could not be installed. Try updating manually.",
                              "The check for a new version did not succeed. Try updating manually."})
        EXPECT_FALSE(render.showsText(wrong)) << wrong;

    QObject* dialog = render.root()->findChild<QObject*>("failedUpdateAlert");
    ASSERT_NE(dialog, nullptr);
    // Closing brings back a default state, with no answer and no error, and opens no page.
    QMetaObject::invokeMethod(dialog, "dismissClicked");
    EXPECT_EQ(viewModel->update().state().value(), views::about::UpdateState{});
    EXPECT_TRUE(opener.opened.empty());
    viewModel->clear();
}

INSTANTIATE_TEST_SUITE_P(
    Installations, AboutCannotCheckTest,
    ::testing::Values(
        CannotCheckCase{"WithoutWebAddress", "", "This installation is not set up to check for new versions.",
                        false},
        CannotCheckCase{
            "WithWebAddress", "https://web.example",
            "This installation is not set up to check for new versions: look for them on the downloads "
            "page.",
            true}),
    [](const ::testing::TestParamInfo<CannotCheckCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::ui
