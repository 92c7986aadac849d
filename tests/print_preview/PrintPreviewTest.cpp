#include "core/models/sample/SampleData.h"
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/utility/Instant.h"
#include "core/utility/IoPool.h"
#include "core/utility/ManualClock.h"
#include "core/views/Navigator.h"
#include "core/views/print_preview/RecordingFetch.h"
#include "core/views/print_preview/RecordingSection.h"
#include "tests/fixtures/HttpsTestServer.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/print_tasks/PrintsScreenParts.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/PrintTasksAdapter.h"
#include "ui/bridge/RecordingSectionAdapter.h"
#include "ui/shell/AppShell.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include <boost/asio/post.hpp>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tallyvane::views::print_preview {
namespace {

using namespace std::chrono_literals;
using fixtures::HttpsTestServer;
using fixtures::TestReply;
using ::testing::ElementsAre;
using ::testing::StartsWith;

const QUrl kPrintTasksPage{"qrc:/qt/qml/Tallyvane/screens/PrintTasksView.qml"};

// One second of 8 kHz, 8-bit mono silence: a recording the player can open.
std::string silentWav() {
    constexpr std::uint32_t kSamples = 8000;
    std::string wav;
    auto put = [&wav](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    wav += "RIFF";
    put(36 + kSamples, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(1, 2);     // PCM
    put(1, 2);     // mono
    put(8000, 4);  // sample rate
    put(8000, 4);  // byte rate
    put(1, 2);     // block size
    put(8, 2);     // bits per sample
    wav += "data";
    put(kSamples, 4);
    wav.append(kSamples, static_cast<char>(0x80));
    return wav;
}

// Runs Qt's loop in short rounds until `done` holds; a bounded number of rounds. Each round may first move
// a manual clock on.
bool settle(const std::function<bool()>& done, const std::function<void()>& eachRound = {}) {
    for (int round = 0; round < 4000; ++round) {
        if (done()) return true;
        if (eachRound) eachRound();
        QTest::qWait(2);
    }
    return done();
}

// The recording service on loopback, the real fetch and sections over it, and the prints tab's real view
// model and adapter, on the GUI thread.
class PrintPreviewTest : public ::testing::Test {
protected:
    PrintPreviewTest() {
        const models::RobotServerConnectionConfig venue{
            .serviceName = "Venue Server", .password = "s3cret", .name = "Venue", .organizationId = "org-1"};
        models::UserSettings settings;
        settings.robotServerConnectionConfigs = {venue};
        settings.currentRobotServerConnectionConfig = venue;
        parts.appState.setUserSettings(settings);
        parts.appState.setTwAuth(models::TwAuth{"AC1", "SK1", "key-secret"});
        task = models::sample::getFakePrintTasks().at(0);
        task.requestNumber = 7;
        task.robotServiceName = "Venue Server";
        task.customerRequest.metadata =
            models::CustomerRequestMetadata{.twilio = models::TwilioMetadata{.recordingSid = "RE1"}};
    }
    ~PrintPreviewTest() override {
        release();
        adapter.reset();
        if (viewModel) {
            viewModel->onPause();
            viewModel->clear();
        }
        viewModel.reset();
        recordingIo.stop();
    }

    // Requests from the next one on wait until release().
    void holdNextRequests() { holdFrom = served.load(); }
    void release() {
        if (!released.exchange(true)) gateOpened.set_value();
    }

    std::unique_ptr<RecordingSection> newSection() {
        return std::make_unique<RecordingSection>(fetch, recordingIo.executor(), ui::guiExecutor());
    }

    // The prints tab with the task chosen for the preview.
    ui::PrintTasksAdapter& showPreview() {
        print_tasks::PrintTasksViewModel::Options options;
        options.recordingApiBase = server.baseUrl();
        options.recordingSection = [this] { return newSection(); };
        viewModel = parts.printTasks(ui::guiExecutor(), resources, std::move(options));
        adapter = std::make_unique<ui::PrintTasksAdapter>(viewModel);
        viewModel->onResume();
        viewModel->onPrintTaskSelected(task);
        return *adapter;
    }

    ui::RecordingSectionAdapter* section() const {
        return adapter ? qobject_cast<ui::RecordingSectionAdapter*>(adapter->recording()) : nullptr;
    }
    // The player's copy of the shown section; empty for none.
    std::string playbackFile() const {
        return section() ? section()->state().value("playbackFile").toString().toStdString() : "";
    }
    bool probed() const {
        return section() &&
               (!playbackFile().empty() || section()->state().value("recordingUnavailable").toBool());
    }
    bool downloading() const { return section() && section()->state().value("downloading").toBool(); }

    std::vector<std::string> savedFiles() const {
        std::vector<std::string> names;
        if (std::filesystem::exists(saver.downloadsFolder()))
            for (const auto& entry : std::filesystem::directory_iterator(saver.downloadsFolder())) {
                // A save in progress writes a hidden temporary first and renames it when it is complete.
                const std::string name = entry.path().filename().string();
                if (!name.starts_with('.')) names.push_back(name);
            }
        return names;
    }

    // Waits for everything the recording worker was given so far.
    void drainRecordingWork() {
        std::promise<void> drained;
        boost::asio::post(recordingIo.executor(), [&drained] { drained.set_value(); });
        drained.get_future().wait();
    }

    TestReply answer() {
        const int index = served++;
        if (index >= holdFrom.load()) gate.wait();
        return TestReply{
            .status = status.load(), .body = silentWav(), .headers = {{"Content-Type", "audio/x-wav"}}};
    }

    QGuiApplication& app = ui::guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    ui::AppShell shell{navigator, resources};
    print_tasks::testing::PrintsScreenParts parts;
    models::PrintTask task;

    std::atomic<unsigned> status = 200;
    std::atomic<int> served = 0;
    std::atomic<int> holdFrom = INT_MAX;
    std::atomic<bool> released = false;
    std::promise<void> gateOpened;
    std::shared_future<void> gate = gateOpened.get_future().share();
    HttpsTestServer server{[this](const std::string&) { return answer(); }};

    std::atomic<bool> zoneMissing = false;
    fixtures::TempFolder folder;
    http::Http http{
        {.connectTimeout = 5s, .totalTimeout = 10s, .trustedCertificates = server.certificateFile()}};
    platform::FileSaver saver{folder.path()};
    RecordingFetch fetch{http,
                         saver,
                         resources,
                         "Tallyvane",
                         [this]() -> const date::time_zone& {
                             // A zone that cannot be had fails the download after its bytes have come.
                             if (zoneMissing) throw std::runtime_error("no time zone database");
                             return *date::locate_zone("UTC");
                         },
                         {.playbackFolder = folder.path() / "cache" / "recordings"}};
    // One worker: work given to it runs in order.
    utility::IoPool recordingIo{1};

    std::shared_ptr<print_tasks::PrintTasksViewModel> viewModel;
    std::unique_ptr<ui::PrintTasksAdapter> adapter;
};

struct RenderCase {
    const char* name;
    unsigned status;
    std::vector<const char*> texts;
    bool failureNote;
};

void PrintTo(const RenderCase& c, std::ostream* out) {
    *out << c.name;
}

class PreviewRenderTest : public PrintPreviewTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(PreviewRenderTest, DrawsThePlayerAndTheDownloadButtonUnderTheReceipt) {
    const RenderCase& c = GetParam();
    status = c.status;
    auto& vm = showPreview();
    fixtures::RenderCheck render;
    ASSERT_TRUE(render.load(kPrintTasksPage, {{"vm", QVariant::fromValue<QObject*>(&vm)}}));
    ASSERT_TRUE(render.processUntil(
        [&] { return probed() && !viewModel->state().value().printPreviewText.empty(); }));
    QStringList texts{"Print preview", "Venue", "7", "Call recording", "Download recording", "Close"};
    for (const char* text : c.texts) texts.append(QString::fromUtf8(text));
    EXPECT_TRUE(render.check(std::string("preview-") + c.name, texts));
    EXPECT_EQ(render.showsText("The recording could not be loaded."), c.failureNote);
    QQuickItem* button = render.find("downloadButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    QQuickItem* player = render.find("recordingPlayer");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->property("source").toUrl().isEmpty(), c.failureNote)
        << "the player plays the private copy, which an unreachable recording has none of";
}

INSTANTIATE_TEST_SUITE_P(
    Probes, PreviewRenderTest,
    ::testing::Values(RenderCase{"Recording", 200, {}, false},
                      RenderCase{"Unreachable", 401, {"The recording could not be loaded."}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintPreviewTest, TwoQuickPressesStartOneDownload) {
    auto& vm = showPreview();
    fixtures::RenderCheck render;
    ASSERT_TRUE(render.load(kPrintTasksPage, {{"vm", QVariant::fromValue<QObject*>(&vm)}}));
    ASSERT_TRUE(render.processUntil([&] { return !playbackFile().empty(); }));
    QQuickItem* button = render.find("downloadButton");
    ASSERT_NE(button, nullptr);
    // Let the dialog settle where it is drawn before pressing.
    ASSERT_TRUE(render.check("preview-before-download", {"Download recording"}));
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    const int before = served.load();

    QTest::mouseClick(&render.window(), Qt::LeftButton, {}, centre);
    QTest::mouseClick(&render.window(), Qt::LeftButton, {}, centre);

    ASSERT_TRUE(render.processUntil([&] { return !downloading() && savedFiles().size() == 1; }));
    drainRecordingWork();
    EXPECT_EQ(served.load() - before, 1);
    EXPECT_THAT(savedFiles(), ElementsAre(StartsWith("Tallyvane_")));
    EXPECT_TRUE(button->isEnabled()) << "the button is enabled again";
}

// Every item of the tree under `item` with this object name.
QList<QQuickItem*> itemsNamed(QQuickItem* item, const QString& name) {
    QList<QQuickItem*> found;
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == name) found.append(child);
        found.append(itemsNamed(child, name));
    }
    return found;
}

TEST_F(PrintPreviewTest, TheDownloadsToastIsDrawnOverTheDialog) {
    auto& vm = showPreview();
    vm.setStarted(true);
    fixtures::RenderCheck render;
    ASSERT_TRUE(render.load(kPrintTasksPage, {{"vm", QVariant::fromValue<QObject*>(&vm)}}));
    ASSERT_TRUE(render.processUntil([&] { return !playbackFile().empty(); }));
    section()->download();
    QQuickItem* toast = nullptr;
    ASSERT_TRUE(render.processUntil([&] {
        const auto toasts = itemsNamed(render.window().contentItem(), "toast");
        toast = toasts.isEmpty() ? nullptr : toasts.back();
        return toast && savedFiles().size() == 1;
    }));
    const QString text = QString::fromStdString("Downloaded " + savedFiles().at(0));
    EXPECT_TRUE(render.check("preview-download-toast", {text}));
    // The toast's own white, not white darkened by the dialog's dimming; its fade is held at full so that a
    // slow machine does not see it already fading.
    ASSERT_TRUE(fixtures::RenderCheck::holdToastAtFull(toast));
    const QImage picture = render.window().grabWindow();
    const QPointF inside = toast->mapToScene(QPointF(toast->width() / 2, 4));
    EXPECT_EQ(picture.pixelColor(inside.toPoint()).lightness(), 255);
}

// Texts of the toasts drawn on the page, in the order they were made.
QStringList toastTexts(fixtures::RenderCheck& render) {
    QStringList texts;
    for (QQuickItem* toast : itemsNamed(render.window().contentItem(), "toast"))
        texts.append(toast->property("text").toString());
    return texts;
}

TEST_F(PrintPreviewTest, AFailedDownloadSaysSoAfterItsStartingToast) {
    auto& vm = showPreview();
    vm.setStarted(true);
    fixtures::RenderCheck render;
    ASSERT_TRUE(render.load(kPrintTasksPage, {{"vm", QVariant::fromValue<QObject*>(&vm)}}));
    ASSERT_TRUE(render.processUntil([&] { return !playbackFile().empty(); }));
    zoneMissing = true;
    holdNextRequests();
    section()->download();
    ASSERT_TRUE(render.processUntil([&] { return toastTexts(render).contains("Starting download…"); }));
    release();
    EXPECT_TRUE(render.processUntil([&] { return toastTexts(render).contains("Download failed"); }))
        << toastTexts(render).join(" | ").toStdString();
}

// The dialog's toasts are taken only while it shows; a failure that comes after it was closed is told by the
// prints screen itself, which is still there.
TEST_F(PrintPreviewTest, AFailureAfterItsDialogWasClosedIsToldOnThePrintsScreen) {
    auto& vm = showPreview();
    vm.setStarted(true);
    std::vector<std::pair<std::string, std::string>> screenToasts;
    QObject::connect(&vm, &ui::ViewModelAdapter::toast,
                     [&screenToasts](const QString& type, const QString& text) {
                         screenToasts.emplace_back(type.toStdString(), text.toStdString());
                     });
    ASSERT_TRUE(settle([&] { return !playbackFile().empty(); }));
    std::vector<std::string> dialogToasts;
    QObject::connect(
        section(), &ui::ViewModelAdapter::toast,
        [&dialogToasts](const QString&, const QString& text) { dialogToasts.push_back(text.toStdString()); });
    zoneMissing = true;
    holdNextRequests();
    section()->download();
    ASSERT_TRUE(settle([&] { return downloading() && served.load() > holdFrom.load(); }));

    viewModel->dismissAlerts();
    ASSERT_TRUE(settle([&] { return playbackFile().empty(); }));
    release();
    ASSERT_TRUE(settle([&] { return !screenToasts.empty(); }));
    EXPECT_THAT(screenToasts, ElementsAre(std::pair<std::string, std::string>{"Error", "Download failed"}));
    EXPECT_FALSE(downloading());
    EXPECT_THAT(dialogToasts, ::testing::Not(::testing::Contains("Download failed")));
}

TEST_F(PrintPreviewTest, ClosingThePreviewDeletesThePlayersCopy) {
    showPreview();
    ASSERT_TRUE(settle([&] { return !playbackFile().empty(); }));
    const std::string first = playbackFile();
    ASSERT_TRUE(std::filesystem::exists(first));

    viewModel->dismissAlerts();
    ASSERT_TRUE(settle([&] { return playbackFile().empty(); }));
    EXPECT_FALSE(std::filesystem::exists(first));

    // Shown again: probed and copied again; the screen going takes the copy with it.
    viewModel->onPrintTaskSelected(task);
    ASSERT_TRUE(settle([&] { return !playbackFile().empty(); }));
    const std::string second = playbackFile();
    ASSERT_TRUE(std::filesystem::exists(second));
    adapter.reset();
    EXPECT_FALSE(std::filesystem::exists(second));
}

TEST_F(PrintPreviewTest, ARunningDownloadOutlivesHidingTheDialog) {
    showPreview();
    ASSERT_TRUE(settle([&] { return !playbackFile().empty(); }));
    holdNextRequests();
    section()->download();
    ASSERT_TRUE(settle([&] { return downloading() && served.load() > holdFrom.load(); }));

    viewModel->dismissAlerts();
    ASSERT_TRUE(settle([&] { return playbackFile().empty(); }));
    EXPECT_TRUE(downloading());
    release();

    ASSERT_TRUE(settle([&] { return savedFiles().size() == 1 && !downloading(); }));
    EXPECT_THAT(savedFiles(), ElementsAre(StartsWith("Tallyvane_")));
}

struct ToastCase {
    const char* name;
    // The download is held until the starting text has been shown.
    bool slow;
    // The download fails once its bytes have come.
    bool fails;
    std::vector<std::string> toasts;
};

void PrintTo(const ToastCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordingToastTest : public PrintPreviewTest, public ::testing::WithParamInterface<ToastCase> {
protected:
    // The toasts' clock, for the whole process: a feed's last wake-up may come after its adapter has gone.
    static utility::ManualClock& clock() {
        static utility::ManualClock standing;
        return standing;
    }
};

TEST_P(RecordingToastTest, ShowsTheTextsThatStayLongEnough) {
    const ToastCase& c = GetParam();
    ::tallyvane::testing::RecordingLogSink log;
    ui::RecordingSectionAdapter recording(newSection(), clock());
    std::vector<std::string> shown;
    QObject::connect(&recording, &ui::ViewModelAdapter::toast,
                     [&shown](const QString& type, const QString& text) {
                         EXPECT_EQ(type, "Success");
                         shown.push_back(text.toStdString());
                     });
    models::CustomerRequest request = task.customerRequest;
    request.createdAt = *utility::parseIso8601("2025-01-05T06:08:09Z");
    recording.setPreview(models::RecordingRequest{server.baseUrl() + "/r1", "Basic U0sxOmtleS1zZWNyZXQ="},
                         request);
    recording.setStarted(true);
    ASSERT_TRUE(settle([&] { return !recording.playbackSource().isEmpty(); }));

    zoneMissing = c.fails;
    if (c.slow) holdNextRequests();
    recording.download();
    if (c.slow) {
        ASSERT_TRUE(settle([&] { return shown.size() == 1; }, [] { clock().advance(10ms); }));
        release();
    }
    ASSERT_TRUE(settle([&] {
        // Saved before the flag drops, so the flag seen here is the one after the press.
        const bool ended =
            c.fails ? log.has(utility::LogLevel::ERROR, "Error downloading file: no time zone database")
                    : savedFiles().size() == 1;
        return ended && !recording.state().value("downloading").toBool();
    }));
    for (int i = 0; i < 50; ++i) {
        clock().advance(20ms);
        QTest::qWait(2);
    }
    EXPECT_EQ(shown, c.toasts);
}

INSTANTIATE_TEST_SUITE_P(
    Durations, RecordingToastTest,
    ::testing::Values(
        ToastCase{"EndingWithin300ms", false, false, {"Downloaded Tallyvane_2025-01-05-06-08-09.wav"}},
        ToastCase{"EndingLater",
                  true,
                  false,
                  {"Starting download…", "Downloaded Tallyvane_2025-01-05-06-08-09.wav"}},
        ToastCase{"FailingWithin300ms", false, true, {"Download failed"}},
        ToastCase{"FailingLater", true, true, {"Starting download…", "Download failed"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::views::print_preview
