/*
 * Draws QML pages offscreen and checks the texts and items that appear, mostly on a sample screen
 * inside the application's frame. A frame test fills an app state, builds a frame view model over
 * it and runs the loop until the published state fits the case; only then does it make the shell
 * and load the page. The page reads the sample view model through an adapter, so the adapter has
 * to outlive the page. At the end the view models are cleared while the objects around them still
 * stand.
 */
#include "core/app/AppState.h"
#include "core/models/sample/SampleData.h"
#include "core/printing_text/TimeText.h"
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/utility/ManualClock.h"
#include "core/views/Navigator.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/frame/FrameViewModel.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/StateBinding.h"
#include "ui/bridge/ViewModelAdapter.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>
#include <boost/describe.hpp>

#include <QQuickItem>
#include <QTest>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tallyvane::ui {
namespace sample_screen {

enum class BaseViewState { Loading, Error, Content };
// Boost.Describe looks the description up through the type, so it has to stand in the enum's own
// namespace.
BOOST_DESCRIBE_ENUM(BaseViewState, Loading, Error, Content)

struct SampleScreenState {
    BaseViewState baseViewState = BaseViewState::Content;
    std::optional<std::string> errorMessage;
    bool canRetry = false;
    std::vector<models::PendingTask> pendingTasks;
    // Compares member by member, the task list included, so PendingTask has to be comparable too.
    bool operator==(const SampleScreenState&) const = default;
};
// Each listed member's name is kept as a string for reflection. A member added to the struct but
// not here stays out of reflection's sight.
BOOST_DESCRIBE_STRUCT(SampleScreenState, (), (baseViewState, errorMessage, canRetry, pendingTasks))

class SampleScreenViewModel : public views::ViewModelWithState<SampleScreenState> {
public:
    // Adds nothing to its base: the state passed in decides what the screen shows, and the tests
    // do not change it afterwards.
    SampleScreenViewModel(utility::MainExecutor main, SampleScreenState state)
        : ViewModelWithState(std::move(main), std::move(state)) {}
};

}  // namespace sample_screen

namespace {

using models::PrinterConnectionStatus;
using models::RobotServerConnectionConfig;
using models::UserSettings;
using sample_screen::BaseViewState;
using sample_screen::SampleScreenState;
using tallyvane::app::NetworkConnection;

class RenderFixture : public ::testing::Test {
protected:
    // Declared first, so the application object exists before the other members and before any
    // shell or window a test body makes.
    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
};

TEST_F(RenderFixture, EveryControlDrawsWithoutARipple) {
    AppShell shell{navigator, resources};
    fixtures::RenderCheck render;
    ASSERT_TRUE(render.load(QUrl("qrc:/tests/ControlsGallery.qml")));
    EXPECT_TRUE(render.check("controls", {"Filled", "Text", "Outlined", "Card", "Two", "Badge", "Top bar",
                                          "Action", "Blue", "With icon", "Status", "A warning"}));
}

struct FrameCase {
    const char* name;
    BaseViewState baseViewState;
    // With a server selected the frame is expected to show the connection band, and a banner when
    // the network is not Wi-Fi. Without one there is no band, and the only banner is the one for
    // having no network at all.
    bool robotServerSelected;
    NetworkConnection network;
    bool printerConnected;
    bool fullScreen;
    std::vector<const char*> texts;  // besides the title
    // GoogleTest finds this through the argument's type and prints the case's name in its messages
    // instead of the raw bytes.
    friend void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }
};

// A sample screen in the frame, with the real frame view model on a real app state and a manual clock.
class FrameRenderTest : public RenderFixture, public ::testing::WithParamInterface<FrameCase> {
protected:
    // Depends on the case alone, so the test can call it once for the app state and again for the
    // time format and get equal settings. With no server selected, the list of configs stays empty
    // and the current one stays at its default.
    static UserSettings settingsFor(const FrameCase& c) {
        UserSettings settings;
        if (c.robotServerSelected) {
            RobotServerConnectionConfig server{
                .serviceName = "Zorv-A", .password = "secret", .name = "Venue"};
            settings.robotServerConnectionConfigs = {server};
            settings.currentRobotServerConnectionConfig = server;
        }
        settings.fullScreen = c.fullScreen;
        return settings;
    }

    // For the whole process: the frame's clock timer may still reach it once after its view model has gone.
    static utility::ManualClock& clock() {
        // 1,700,000,039,500 ms is 28,333,333 whole minutes and 59.5 seconds. No test here moves
        // the clock, so the frame's time and the expected time are taken from the same instant.
        static utility::ManualClock standing{
            utility::IClock::TimePoint{std::chrono::milliseconds(1'700'000'039'500)}};
        return standing;
    }
    // GoogleTest makes a new fixture for each test, so the values set by one case do not reach the
    // next.
    tallyvane::app::AppState appState;
};

TEST_P(FrameRenderTest, ShowsTheScreenInItsFrame) {
    const FrameCase& c = GetParam();
    appState.setUserSettings(settingsFor(c));
    appState.networkConnection.setValue(c.network);
    appState.printerConnectionStatus.setValue(c.printerConnected ? PrinterConnectionStatus::CONNECTED
                                                                 : PrinterConnectionStatus::DISCONNECTED);
    // The same in every case, so whether the band appears turns on the selected server and not on
    // the link.
    appState.serverConnectionState.setValue(models::ZorvClientConnectionStatusEnum::CONNECTED);
    auto frame = std::make_shared<views::frame::FrameViewModel>(appState, guiExecutor(), clock());
    // The state is polled while the loop runs, until it fits the case. The banner clauses are
    // equalities, so a banner that should be absent is waited for as much as one that should show.
    // NoWifiBanner, with a server and CELLULAR, needs the first banner true and the second false;
    // NoInternetBanner, with no server and NONE, needs the reverse. Full screen must have its time
    // filled in as well.
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] {
        const auto shown = frame->state().value();
        return shown.printerConnected == c.printerConnected && shown.fullScreen == c.fullScreen &&
               shown.showConnectionBand == c.robotServerSelected &&
               shown.showNoWifiBanner == (c.robotServerSelected && c.network != NetworkConnection::WIFI) &&
               shown.showNoInternetBanner ==
                   (!c.robotServerSelected && c.network == NetworkConnection::NONE) &&
               (!c.fullScreen || !shown.currentTime.empty());
    }));
    // Made once the frame has settled, so the picture shows no banner on its way in or out.
    AppShell shell{navigator, resources, frame};

    // The message and the retry flag are set whatever the base state is; only the Error case lists
    // the message among its expected texts.
    SampleScreenState state{.baseViewState = c.baseViewState,
                            .errorMessage = std::string("The robot server did not answer."),
                            .canRetry = true,
                            .pendingTasks = models::sample::getFakePendingTasks()};
    auto viewModel = std::make_shared<sample_screen::SampleScreenViewModel>(guiExecutor(), state);
    ViewModelAdapter adapter;
    bindState(adapter, viewModel->state(), {"pendingTasks"});
    // The list is bound apart from the plain fields, with one function that takes it out of the
    // state and one that gives a task's key, its id.
    bindList(
        adapter, "pendingTasks", viewModel->state(),
        [](const SampleScreenState& s) { return s.pendingTasks; },
        [](const models::PendingTask& t) { return t.id; });
    // Last, so the page goes before the adapters it reads.
    fixtures::RenderCheck render;
    // The page gets a bare pointer to the adapter, which lives on this function's stack.
    ASSERT_TRUE(
        render.load(QUrl("qrc:/tests/SampleScreen.qml"), {{"vm", QVariant::fromValue<QObject*>(&adapter)}}));
    QStringList texts{"Sample screen"};
    for (const char* text : c.texts) texts.append(QString::fromUtf8(text));
    // The expected time is computed, not written out, so it follows whatever the formatter gives
    // for this instant and these settings.
    if (c.fullScreen)
        texts.append(QString::fromStdString(
            printing_text::humanReadableTimeOnly(clock().now(), true, settingsFor(c).timeFormat)));
    EXPECT_TRUE(render.check(std::string("frame-") + c.name, texts));
    // The item is looked up whether it shows or not, so a hidden icon can be told from a visible
    // one.
    EXPECT_EQ(render.find("printIcon")->isVisible(), c.printerConnected);
    // Cleared by hand before the locals go. Those are then destroyed in reverse order: the render
    // with its page, the adapter, the sample view model, the shell, and last this handle on the
    // frame.
    frame->clear();
    viewModel->clear();
}

// After the name and base state, the values are: server selected, network, printer connected, full
// screen, expected texts. Loading lists no texts, so only the title is asked for.
// FullScreenStatusRow is the one case with a printer and with full screen, and so the one that
// checks the time. The names become part of the test names, so they have to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameRenderTest,
    ::testing::Values(FrameCase{"Content",
                                BaseViewState::Content,
                                true,
                                NetworkConnection::WIFI,
                                false,
                                false,
                                {"Dine in request", "Connected", "DineInRequest", "Robot 1"}},
                      FrameCase{
                          "Loading", BaseViewState::Loading, true, NetworkConnection::WIFI, false, false, {}},
                      FrameCase{"Error",
                                BaseViewState::Error,
                                true,
                                NetworkConnection::WIFI,
                                false,
                                false,
                                {"The robot server did not answer.", "Refresh page"}},
                      FrameCase{"NoWifiBanner",
                                BaseViewState::Content,
                                true,
                                NetworkConnection::CELLULAR,
                                false,
                                false,
                                {"No Wi-Fi. Check your Wi-Fi connection.", "Dine in request"}},
                      FrameCase{"NoInternetBanner",
                                BaseViewState::Content,
                                false,
                                NetworkConnection::NONE,
                                false,
                                false,
                                {"No internet connection", "Dine in request"}},
                      FrameCase{"FullScreenStatusRow",
                                BaseViewState::Content,
                                true,
                                NetworkConnection::WIFI,
                                true,
                                true,
                                {"Dine in request", "Connected"}}),
    [](const auto& info) { return std::string(info.param.name); });

// In full screen the status row carries the device's battery pill, and a machine without a battery has none.
struct BatteryCase {
    const char* name;
    // Passed on together with hasBattery. The case without a battery gives -1.0, so the level is a
    // real reading only when hasBattery is true.
    double level;
    bool hasBattery;
};

// An empty sample screen in the shell over a given frame view model.
struct SampleScreenInFrame {
    // Members are destroyed in reverse order, the adapter first and the shell last. A RenderCheck
    // that loads this screen has to be declared after it, so that the page goes before the adapter
    // it points to.
    SampleScreenInFrame(views::Navigator& navigator, resources::Resources& resources,
                        std::shared_ptr<views::frame::FrameViewModel> frame)
        : shell{navigator, resources, std::move(frame)} {
        // The view model and the adapter are declared further down but are already built when this
        // body runs. No list is bound here, as the default state has no tasks.
        bindState(adapter, viewModel->state(), {"pendingTasks"});
    }
    // Runs before the members are destroyed, so the adapter bound to the state still exists while
    // the view model is cleared.
    ~SampleScreenInFrame() { viewModel->clear(); }

    ::testing::AssertionResult load(fixtures::RenderCheck& render) {
        return render.load(QUrl("qrc:/tests/SampleScreen.qml"),
                           {{"vm", QVariant::fromValue<QObject*>(&adapter)}});
    }

    AppShell shell;
    std::shared_ptr<sample_screen::SampleScreenViewModel> viewModel =
        std::make_shared<sample_screen::SampleScreenViewModel>(guiExecutor(), SampleScreenState{});
    ViewModelAdapter adapter;
};

class FrameStatusRenderTest : public RenderFixture {
protected:
    // Stands apart from the clock of FrameRenderTest but shows the same instant, and likewise
    // lasts until the process ends.
    static utility::ManualClock& clock() {
        static utility::ManualClock standing{
            utility::IClock::TimePoint{std::chrono::milliseconds(1'700'000'039'500)}};
        return standing;
    }
    tallyvane::app::AppState appState;
};

// Adds only the parameter, so tests with and without one share the same clock and app state.
class FrameBatteryRenderTest : public FrameStatusRenderTest,
                               public ::testing::WithParamInterface<BatteryCase> {};

TEST_P(FrameBatteryRenderTest, ThePillShowsOnlyWhereThereIsABattery) {
    const BatteryCase& c = GetParam();
    UserSettings settings;
    settings.fullScreen = true;
    appState.setUserSettings(settings);
    auto frame = std::make_shared<views::frame::FrameViewModel>(appState, guiExecutor(), clock());
    // Published by hand, so each case decides its own reading.
    frame->publishBattery(c.level, false, c.hasBattery);
    // The time and the full-screen flag are waited for too, so that a hasBattery of false is not
    // read from a state still to be filled in.
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] {
        const auto shown = frame->state().value();
        return shown.fullScreen && !shown.currentTime.empty() && shown.hasBattery == c.hasBattery;
    }));
    SampleScreenInFrame shown{navigator, resources, frame};
    fixtures::RenderCheck render;
    ASSERT_TRUE(shown.load(render));
    EXPECT_TRUE(render.check(std::string("frame-battery-") + c.name, {"Sample screen"}));
    // Holds in both directions: at 57.0 with a battery the fill must be visible, and without one
    // no visible fill may be found.
    EXPECT_EQ(fixtures::RenderCheck::findVisible(render.root(), "batteryFill") != nullptr, c.hasBattery);
    frame->clear();
}

INSTANTIATE_TEST_SUITE_P(Batteries, FrameBatteryRenderTest,
                         ::testing::Values(BatteryCase{"Battery", 57.0, true},
                                           BatteryCase{"NoBattery", -1.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A message the desktop could not show stands above every screen until Close takes it away.
TEST_F(FrameStatusRenderTest, AnUnshownMessageStaysUntilClosed) {
    // Set before the view model is made, so the message is already waiting when the frame starts.
    appState.unshownMessages.setValue({{"Robot 1", "Table 4 needs help"}});
    auto frame = std::make_shared<views::frame::FrameViewModel>(appState, guiExecutor(), clock());
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return frame->state().value().showMessage; }));
    SampleScreenInFrame shown{navigator, resources, frame};
    fixtures::RenderCheck render;
    ASSERT_TRUE(shown.load(render));
    EXPECT_TRUE(
        render.check("frame-unshown-message", {"Sample screen", "Robot 1", "Table 4 needs help", "Close"}));
    QQuickItem* close = fixtures::RenderCheck::findVisible(render.root(), "dismissMessage");
    ASSERT_NE(close, nullptr);
    // The click goes to the window at the centre of the button, in scene coordinates, so an item
    // lying over the button would catch it and the test would fail.
    QTest::mouseClick(&render.window(), Qt::LeftButton, {},
                      close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
    // The text must leave the screen and the message must leave the app state: hiding it in the
    // page alone would not be enough.
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return !render.showsText("Table 4 needs help"); }));
    EXPECT_TRUE(appState.unshownMessages.value().empty());
    frame->clear();
}

struct BandReasonCase {
    const char* name;
    const char* locale;
    models::LinkProblem problem;
    // UTF-8, as the Chinese text is not ASCII; the test converts it with fromUtf8 before
    // comparing.
    const char* band;
};

class FrameBandReasonRenderTest : public FrameStatusRenderTest,
                                  public ::testing::WithParamInterface<BandReasonCase> {};

// While the link is down the band says why, whole, at the narrow window's width, in each language.
TEST_P(FrameBandReasonRenderTest, TheBandSaysWhyTheLinkIsDown) {
    const BandReasonCase& c = GetParam();
    // Takes the place of the fixture's resources, which are fixed to en_US. It is declared before
    // the shell that is built with it, and so outlives it.
    resources::Resources texts{resources::locateResourceRoot(), c.locale};
    UserSettings settings;
    RobotServerConnectionConfig server{.serviceName = "Zorv-B", .password = "secret", .name = "Terrace"};
    settings.robotServerConnectionConfigs = {server};
    settings.currentRobotServerConnectionConfig = server;
    appState.setUserSettings(settings);
    appState.serverConnectionState.setValue(models::ZorvClientConnectionStatusEnum::DISCONNECTED);
    // The reason is a value apart from the connection state: DISCONNECTED with NONE has to give
    // the bare word, with nothing after it.
    appState.linkProblem.setValue(c.problem);
    auto frame = std::make_shared<views::frame::FrameViewModel>(appState, guiExecutor(), clock());
    // Waits for the reason as well as the band, so the picture is not taken while the band still
    // lacks its reason.
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] {
        const auto shown = frame->state().value();
        return shown.showConnectionBand && shown.linkProblem == c.problem;
    }));
    SampleScreenInFrame shown{navigator, texts, frame};
    fixtures::RenderCheck render{QSize(480, 800)};
    ASSERT_TRUE(shown.load(render));
    EXPECT_TRUE(render.check(std::string("frame-band-") + c.name, {QString::fromUtf8(c.band)}));
    QQuickItem* label = render.find("bandLabel");
    ASSERT_NE(label, nullptr);
    // Wrapped inside the window, never cut at its edge.
    EXPECT_LE(label->property("contentWidth").toDouble(), label->width());
    frame->clear();
}

// The expected texts are the translations themselves, three English, one Spanish and one Chinese,
// so a change of wording in the resources has to be made here too.
INSTANTIATE_TEST_SUITE_P(
    Reasons, FrameBandReasonRenderTest,
    ::testing::Values(
        BandReasonCase{"NotFound", "en_US.UTF-8", models::LinkProblem::NOT_FOUND,
                       "Disconnected: the server is not found on the network"},
        BandReasonCase{"Refused", "en_US.UTF-8", models::LinkProblem::REFUSED,
                       "Disconnected: the server refused the connection"},
        BandReasonCase{"CertificateMismatchEs", "es_ES.UTF-8", models::LinkProblem::CERTIFICATE_MISMATCH,
                       "Desconectado: el certificado del servidor no es el esperado"},
        BandReasonCase{"NoAnswerZh", "zh_CN.UTF-8", models::LinkProblem::NO_ANSWER, "已断开：服务器没有响应"},
        BandReasonCase{"NothingKnown", "en_US.UTF-8", models::LinkProblem::NONE, "Disconnected"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::ui
