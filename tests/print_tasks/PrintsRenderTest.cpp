/*
 * Draws the prints tab and the printer settings screen offscreen and compares pictures, texts and
 * item positions with what the stored data calls for. A test puts the printer status and sample
 * prints into the shared parts, starts the view model, waits for its state to settle, and then
 * loads the QML page over the adapter. State therefore runs from the parts through view model and
 * adapter to the page, while the tests act on the view model and not through clicks. The fixture
 * owns the chain and takes it down from the page's end. Time stands still unless a wait moves the
 * manual clock on.
 */
#include "core/config/BuildConstants.h"
#include "core/models/sample/SampleData.h"
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/print_tasks/PrintsScreenParts.h"
#include "tests/robotlink/TestSupport.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/PrintTasksAdapter.h"
#include "ui/bridge/PrinterSettingsAdapter.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QQuickItem>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tallyvane::views::print_tasks {
namespace {

using models::PrinterConnectionStatus;
using models::PrintTask;
using robotlink::testing::runOn;
using testing::PrintsScreenParts;

// The tab's page, loaded alone by draw() and inside the app's window by the shell test.
const QUrl kPrintTasksPage{"qrc:/qt/qml/Tallyvane/screens/PrintTasksView.qml"};

// The prints screens drawn offscreen over their real view models and adapters.
class PrintsRenderTest : public ::testing::Test {
protected:
    // Runs before any view model exists, so the first one made already finds a current venue. The
    // service name and "org-1" are the same values storeSamples() writes into its prints.
    PrintsRenderTest() {
        const models::RobotServerConnectionConfig venue{
            .serviceName = "Venue Server", .password = "s3cret", .name = "Venue", .organizationId = "org-1"};
        // The venue goes in twice, as the one entry of the list and as the current choice.
        models::UserSettings settings;
        settings.robotServerConnectionConfigs = {venue};
        settings.currentRobotServerConnectionConfig = venue;
        parts.appState.setUserSettings(settings);
    }
    // Pairs the onResume() of showPrintTasks() with onPause(), then clears the view model while
    // the parts it works on are still alive. Tests that never open the prints tab leave the
    // pointer null, and nothing is done for them.
    ~PrintsRenderTest() override {
        if (viewModel) {
            viewModel->onPause();
            viewModel->clear();
        }
    }

    // Writes the status in two places because the screens get it from different parts: the prints
    // view model is given both the fake printer service and the app state, the settings view model
    // only the app state. Setting just one would leave the two at odds.
    void setPrinter(PrinterConnectionStatus status) {
        parts.printer.connectionStatus = status;
        parts.appState.printerConnectionStatus.setValue(status);
    }

    // The five sample prints in the queue, and as the venue's own and cloud prints in the history.
    void storeSamples() {
        // The queue is collected here and stored in one call after the loop, whereas the history
        // rows go in one by one.
        std::vector<PrintTask> queued;
        std::int32_t number = 0;
        for (PrintTask task : models::sample::getFakePrintTasks()) {
            // Numbers run from 1 to 5. The third print gets id 300 in the queue, 301 as the
            // venue's own history row and 302 as the cloud row, so the three kinds never share an
            // id.
            task.requestNumber = ++number;
            // Ids of our own, apart from each other: the samples' ids are the time plus a small random
            // number, so two of them, one apart, would make a history row overwrite another now and then.
            task.id = 100 * number;
            task.robotServiceName = "Venue Server";
            // The queued and old copies carry a venue name and no remote id; the cloud copy
            // further down is the reverse, with an organization and a remote id but no venue name.
            task.remotePrintId.reset();
            queued.push_back(task);

            PrintTask old = task;
            old.id = task.id + 1;
            // Prints 2 and 4 get a last printed time, while 1, 3 and 5 keep what the sample had,
            // so the history can hold both kinds of row.
            if (number % 2 == 0) old.lastPrintedAt = old.createdAt;
            runOn(parts.pool.executor(), parts.history.upsert(old));

            PrintTask remote = task;
            remote.id = task.id + 2;
            remote.robotServiceName.reset();
            remote.organizationId = "org-1";
            remote.remotePrintId = "remote-" + std::to_string(number);
            runOn(parts.pool.executor(), parts.history.upsert(remote));
        }
        // Comes last, once the history is filled, and before showSamples() makes the view model
        // that reads both.
        runOn(parts.pool.executor(), parts.appState.setPrintTasks(queued));
    }

    // The sample prints stored and the tab resumed, with the printer in `status`.
    ui::PrintTasksAdapter& showSamples(PrinterConnectionStatus status) {
        // Status and prints are in place before the view model is made, so its first read finds
        // them and no test sees a half-filled start.
        setPrinter(status);
        storeSamples();
        return showPrintTasks();
    }

    // The tab's page drawn over `vm`, once the refresh that its start makes is over and the spinner has
    // faded: the picture is of the list as a person sees it between refreshes.
    ::testing::AssertionResult draw(fixtures::RenderCheck& render, ui::PrintTasksAdapter& vm) {
        // The page gets a plain pointer to the adapter, which stays the fixture's.
        // showPrintTasks() must have run before, because settles() below reads the view model.
        auto loaded = render.load(kPrintTasksPage, {{"vm", QVariant::fromValue<QObject*>(&vm)}});
        if (!loaded) return loaded;
        // A page without this item gives null, and the wait below then fails instead of passing
        // for want of a spinner.
        const QQuickItem* spinner = render.find("refreshingIcon");
        // The state is waited for first, with a condition that accepts anything, so only the
        // refreshing flag counts. The spinner fades after that flag drops, hence the second wait
        // on the item itself.
        const bool quiet =
            settles([](const PrintTasksState&) { return true; }) &&
            fixtures::RenderCheck::processUntil([&] { return spinner && !spinner->isVisible(); });
        if (!quiet) return ::testing::AssertionFailure() << "the page kept its refreshing spinner";
        return loaded;
    }

    // The resumed prints tab, once its three lists are read and its refreshes are over.
    ui::PrintTasksAdapter& showPrintTasks() {
        // The adapter is built over the view model before onResume(), so it is there for the
        // changes that the first refresh makes. The fixture keeps both, and the returned reference
        // is good until the fixture goes.
        viewModel = parts.printTasks(ui::guiExecutor(), resources);
        adapter = std::make_unique<ui::PrintTasksAdapter>(viewModel);
        viewModel->onResume();
        return *adapter;
    }

    // Time moves on in small steps, so the refreshes' pauses end.
    bool settles(const std::function<bool(const PrintTasksState&)>& condition) {
        // Each poll moves the clock 10 ms, so a pause of one second takes about a hundred polls
        // and hardly any real time. The condition is asked only of a state that is not refreshing,
        // so a list caught halfway through a refresh cannot satisfy it.
        return fixtures::RenderCheck::processUntil([&] {
            PrintsScreenParts::clock().advance(std::chrono::milliseconds(10));
            // A copy, so the flag and the condition judge the same state even if the view model
            // changes it next.
            const PrintTasksState s = viewModel->state().value();
            return !s.refreshingData && condition(s);
        });
    }

    // Members are built from here downwards and destroyed upwards: the application object is there
    // before anything that needs Qt, and the adapter goes first, then the view model, then the
    // parts they work on.
    QGuiApplication& app = ui::guiApp();
    // The language is fixed because the tests compare English texts; the view models are handed
    // this same object for their strings.
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    ui::AppShell shell{navigator, resources};
    PrintsScreenParts parts;
    std::shared_ptr<PrintTasksViewModel> viewModel;
    std::unique_ptr<ui::PrintTasksAdapter> adapter;
};

// One mode with the texts its list must show besides those common to all modes. The name ends up
// in both the test's name and the picture's, as in "prints-Old".
struct ModeCase {
    const char* name;
    PrintTasksMode mode;
    std::vector<const char*> texts;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of ModeCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

// The fixture derives from plain Test, so the parameter comes in through the second base. The
// leading colons matter: a bare "testing" here would find the testing namespace of the prints
// screens.
class PrintsModeRenderTest : public PrintsRenderTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PrintsModeRenderTest, DrawsTheListOfTheModeWithTheSamplePrints) {
    const ModeCase& c = GetParam();
    auto& vm = showSamples(PrinterConnectionStatus::CONNECTED);
    // Changed before the page is loaded, so the page comes up in the wanted mode.
    viewModel->onPrintTasksModeChanged(c.mode);
    // Five rows in each list, since storeSamples() stores every sample once per list. All three
    // are awaited, though one is drawn, so the picture does not depend on which read ended first.
    ASSERT_TRUE(settles([](const PrintTasksState& s) {
        return s.currentRows.size() == 5 && s.oldRows.size() == 5 && s.remoteRows.size() == 5;
    }));
    // Local to the test, so the page goes at the end of the body, before the fixture drops the
    // adapter the page points to.
    fixtures::RenderCheck render;
    ASSERT_TRUE(draw(render, vm));
    QStringList texts{"Print tasks",          "Current",         "Previous", "Remote",
                      "Total print tasks: 5", "Fake print tasks"};
    for (const char* text : c.texts) texts.append(QString::fromUtf8(text));
    EXPECT_TRUE(render.check(std::string("prints-") + c.name, texts));
}

// The last argument turns the case name into the test's suffix, giving for instance
// "Modes/PrintsModeRenderTest.DrawsTheListOfTheModeWithTheSamplePrints/Old". Names must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Modes, PrintsModeRenderTest,
    ::testing::Values(
        ModeCase{"Current",
                 PrintTasksMode::CurrentPrintTasks,
                 {"Enable printing", "Delete all current prints", "Venue", "Location: Table 0", "Needs staff",
                  "Printed: Unknown"}},
        ModeCase{"Old", PrintTasksMode::OldPrintTasks, {"Enable printing", "Reprint", "Location: Table 4"}},
        ModeCase{"Remote", PrintTasksMode::RemotePrints, {"Enable printing", "Reprint", "Venue"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintsRenderTest, WithoutAPrinterTheHeaderOffersToBuyOne) {
    // This setting lives outside the fixture, so it is set before the view model is made and
    // emptied again at the end.
    config::setBUY_PRINTER_LINK("https://shop.example/printer");
    auto& vm = showSamples(PrinterConnectionStatus::DISCONNECTED);
    // The test never asks for a mode: with no printer the view model goes to the old prints by
    // itself, and the wait covers that switch too.
    ASSERT_TRUE(settles([](const PrintTasksState& s) {
        return s.showBuyPrinter && s.printTasksMode == PrintTasksMode::OldPrintTasks && s.oldRows.size() == 5;
    }));
    fixtures::RenderCheck render;
    ASSERT_TRUE(draw(render, vm));
    EXPECT_TRUE(
        render.check("prints-buy-printer",
                     {"Buy a printer", "No printer is set up: add one in the system's printer settings.",
                      "Previous", "Remote", "Location: Table 4"}));
    // The same five old rows show "Reprint" once a printer is connected, so its absence here comes
    // from the missing printer and not from an empty list.
    EXPECT_FALSE(render.showsText("Enable printing"));
    EXPECT_FALSE(render.showsText("Reprint"));
    config::setBUY_PRINTER_LINK("");
}

// The tab as the app's window holds it: the printer connects after the tab has opened, and the list's header
// grows by the printing controls. The count line above them stays whole, below the mode selector.
TEST_F(PrintsRenderTest, InTheShellTheCountLineStaysWholeWhenTheHeaderGrowsAfterTheTabOpened) {
    auto& vm = showSamples(PrinterConnectionStatus::DISCONNECTED);
    ASSERT_TRUE(settles([](const PrintTasksState& s) { return s.currentRows.size() == 5; }));
    fixtures::RenderCheck render({480, 800});
    ASSERT_TRUE(render.loadInShell(kPrintTasksPage, {{"vm", QVariant::fromValue<QObject*>(&vm)}}, 3));
    // Looks the item up afresh on each call, which lets the same name be absent now and found
    // later.
    auto visible = [&](const char* name) {
        return fixtures::RenderCheck::findVisible(render.window().contentItem(), name);
    };
    QQuickItem* list = visible("printTasksListView");
    QQuickItem* modes = visible("modeSelector");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(modes, nullptr);
    // Proves the starting point: the header is still without its controls, so the growth really
    // happens after the page is up.
    ASSERT_EQ(visible("printingSwitch"), nullptr);

    setPrinter(PrinterConnectionStatus::CONNECTED);
    ASSERT_TRUE(settles([](const PrintTasksState& s) { return s.printerConnected; }));
    // The state changes before the page has followed it, so the switch is awaited separately.
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return visible("printingSwitch") != nullptr; }));
    QQuickItem* countLine = visible("countLine");
    ASSERT_NE(countLine, nullptr);
    EXPECT_TRUE(render.check("prints-in-shell", {"Total print tasks: 5", "Enable printing"}));
    // The items have different parents, so their own y values cannot be compared; scene
    // coordinates put them on one scale, growing downwards.
    auto top = [](QQuickItem* item) { return item->mapToScene(QPointF(0, 0)).y(); };
    EXPECT_GE(top(countLine), top(list));
    // With a selector at 60 that is 40 high, the count line must start at 100 or lower down the
    // window. The check before it catches a line pushed out above the list.
    EXPECT_GE(top(countLine), top(modes) + modes->height());
}

TEST_F(PrintsRenderTest, APreviewShowsTheReceiptOfTheChosenPrint) {
    auto& vm = showSamples(PrinterConnectionStatus::CONNECTED);
    ASSERT_TRUE(settles([](const PrintTasksState& s) { return s.currentRows.size() == 5; }));
    // Index 2 is the middle of the five prints, so it is request number 3 from either end, which
    // is the "3" expected in the preview. The wait above is needed because at() throws on a
    // shorter list.
    viewModel->onPrintTaskSelected(viewModel->state().value().currentPrintTasks.at(2));
    // The text arrives some time after the selection; drawing earlier could catch the page without
    // its preview.
    ASSERT_TRUE(settles([](const PrintTasksState& s) { return !s.printPreviewText.empty(); }));
    fixtures::RenderCheck render;
    ASSERT_TRUE(draw(render, vm));
    EXPECT_TRUE(render.check("prints-preview", {"Print preview", "Close", "Venue", "3"}));
}

// The lists of the modes not shown are made when their mode first shows, and kept from then on.
TEST_F(PrintsRenderTest, EachModesListIsMadeWhenItFirstShowsAndKeepsItsScrollPosition) {
    auto& vm = showSamples(PrinterConnectionStatus::CONNECTED);
    // Must come before the page is loaded: a page that opened in the current mode would make that
    // list, and the null checks below would fail.
    viewModel->onPrintTasksModeChanged(PrintTasksMode::OldPrintTasks);
    ASSERT_TRUE(settles([](const PrintTasksState& s) {
        return s.printTasksMode == PrintTasksMode::OldPrintTasks && s.oldRows.size() == 5 &&
               s.remoteRows.size() == 5;
    }));
    fixtures::RenderCheck render;
    ASSERT_TRUE(draw(render, vm));
    QQuickItem* old = render.find("oldPrintTasksList");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(render.find("currentPrintTasksList"), nullptr);
    EXPECT_EQ(render.find("remotePrintsList"), nullptr);
    // Searched for below the old prints' own item, because the inner list views of the modes share
    // this object name.
    auto* oldList = old->findChild<QQuickItem*>("printTasksListView");
    ASSERT_NE(oldList, nullptr);
    // Any offset other than the starting 0 would do; a list made anew would not come back with it.
    oldList->setProperty("contentY", 300.0);

    viewModel->onPrintTasksModeChanged(PrintTasksMode::RemotePrints);
    ASSERT_TRUE(render.processUntil([&] {
        QQuickItem* remote = render.find("remotePrintsList");
        return remote && remote->isVisible();
    }));
    EXPECT_TRUE(render.check("prints-remote-after-old", {"Remote", "Reprint", "Venue"}));
    // Comparing pointers tells a kept list from a new one of the same name.
    ASSERT_EQ(render.find("oldPrintTasksList"), old) << "the list shown before is kept";
    EXPECT_FALSE(old->isVisible());
    EXPECT_EQ(render.find("currentPrintTasksList"), nullptr);

    viewModel->onPrintTasksModeChanged(PrintTasksMode::OldPrintTasks);
    ASSERT_TRUE(render.processUntil([&] { return old->isVisible(); }));
    // An exact comparison is fine, as the value is only stored and read back, with no arithmetic
    // between.
    EXPECT_EQ(oldList->property("contentY").toDouble(), 300.0);
}

// Ties a dialog's object name in the page to the view model call that opens it, so one test body
// serves all dialogs.
struct DialogCase {
    const char* name;
    const char* objectName;
    std::function<void(PrintTasksViewModel&)> open;
};

void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

class PrintsDialogTest : public PrintsRenderTest, public ::testing::WithParamInterface<DialogCase> {};

// A dialog shows while its state says so, and is kept once closed.
TEST_P(PrintsDialogTest, ShowsWhileItsStateSaysSoAndIsKeptWhenClosed) {
    const DialogCase& c = GetParam();
    auto& vm = showSamples(PrinterConnectionStatus::CONNECTED);
    ASSERT_TRUE(settles([](const PrintTasksState& s) { return s.currentRows.size() == 5; }));
    fixtures::RenderCheck render;
    ASSERT_TRUE(draw(render, vm));
    // Searched for as a plain QObject, since a popup in Qt Quick is not an item.
    auto dialog = [&] { return render.root()->findChild<QObject*>(c.objectName); };
    QObject* made = dialog();
    ASSERT_NE(made, nullptr);
    // The dialog exists from the load on but is closed, so the change seen next is caused by
    // open().
    EXPECT_FALSE(made->property("visible").toBool());

    c.open(*viewModel);
    ASSERT_TRUE(render.processUntil([&] { return made->property("visible").toBool(); }));

    // One call closes whichever dialog is open, so the cases need no closing step of their own.
    viewModel->dismissAlerts();
    ASSERT_TRUE(render.processUntil([&] { return !made->property("visible").toBool(); }));
    EXPECT_EQ(dialog(), made);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, PrintsDialogTest,
    ::testing::Values(DialogCase{"Delete", "deleteAlert",
                                 [](PrintTasksViewModel& vm) {
                                     // The second print; the test has waited for five rows before
                                     // this runs, so the index exists.
                                     vm.showDeleteAlert(vm.state().value().currentPrintTasks.at(1));
                                 }},
                      DialogCase{"DeleteAll", "deleteAllAlert",
                                 [](PrintTasksViewModel& vm) { vm.showDeleteAllAlert(); }},
                      DialogCase{"Preview", "printPreview",
                                 [](PrintTasksViewModel& vm) {
                                     vm.onPrintTaskSelected(vm.state().value().currentPrintTasks.at(1));
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// With a printer the screen has its three blocks; without any printer one more line says so.
struct SettingsRenderCase {
    const char* name;
    PrinterConnectionStatus printer;
    // Checked twice: against the view model's flag before drawing, and against the line on the
    // page.
    bool saysNoPrinter;
};

class PrinterSettingsRenderTest : public PrintsRenderTest,
                                  public ::testing::WithParamInterface<SettingsRenderCase> {};

TEST_P(PrinterSettingsRenderTest, ThePrinterSettingsScreenShowsItsThreeBlocks) {
    const char* const noPrinter = "No printer is set up: add one in the system's printer settings.";
    setPrinter(GetParam().printer);
    auto settingsViewModel = parts.printerSettings(ui::guiExecutor(), resources);
    ui::PrinterSettingsAdapter settingsAdapter(settingsViewModel);
    // settles() cannot be used here, as it reads the prints view model, which is null in this
    // test. Nothing waited for needs the clock to move.
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] {
        const auto s = settingsViewModel->state().value();
        return s.printingEnabled && s.noPrinterSetUp == GetParam().saysNoPrinter;
    }));
    {
        // The inner block ends the page before the settings view model is cleared.
        fixtures::RenderCheck render;
        ASSERT_TRUE(render.load(QUrl("qrc:/qt/qml/Tallyvane/screens/PrinterSettingsView.qml"),
                                {{"vm", QVariant::fromValue<QObject*>(&settingsAdapter)}}));
        QStringList texts{"Printer settings",
                          "Enable printing",
                          "Font size",
                          "The size of the text on printed receipts.",
                          "Regular",
                          "Large",
                          "A test print comes out only while printing is on.",
                          "Test print"};
        if (GetParam().saysNoPrinter) texts.append(noPrinter);
        EXPECT_TRUE(render.check(std::string("printer-settings-") + GetParam().name, texts));
        // Covers both directions: the text list only proves that the line is there, this also
        // proves that it is absent when a printer is set up.
        EXPECT_EQ(render.showsText(noPrinter), GetParam().saysNoPrinter);
    }
    // The fixture's destructor knows only the prints view model, so this one is cleared by hand
    // while the parts still live.
    settingsViewModel->clear();
}

// A failing printer still counts as set up; only the disconnected status brings the extra line.
INSTANTIATE_TEST_SUITE_P(
    Printers, PrinterSettingsRenderTest,
    ::testing::Values(SettingsRenderCase{"Connected", PrinterConnectionStatus::CONNECTED, false},
                      SettingsRenderCase{"Failing", PrinterConnectionStatus::CONNECT_FAIL, false},
                      SettingsRenderCase{"NoPrinter", PrinterConnectionStatus::DISCONNECTED, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::views::print_tasks
