/*
 * Drives a focus sequence by hand and checks what it does and logs: it focuses the target field,
 * waits 200 ms, shows the keyboard if there is one, and writes one line for success or failure.
 * Making it active starts a run; making it inactive or destroying it during the wait ends the run
 * with the failure line. The fixture's executor and clock move only when a test says so, which
 * makes the timing exact. The last test uses the default executor and clock instead and waits in
 * real time.
 */
#include "ui/components/FocusSequence.h"

#include "core/utility/ManualClock.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/ui/GuiApp.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace tallyvane::ui {
namespace {

using namespace std::chrono_literals;
using utility::LogLevel;

// The log messages are compared whole, so a change of wording in the sequence has to be made here
// too.
constexpr const char* kSuccess = "Keyboard opened and focus requested";
constexpr const char* kFailure = "Failed to request focus or show keyboard";

// A dialog's text field in a window, a sequence on a test-driven main executor and a manual clock.
struct FocusSequenceFixture {
    explicit FocusSequenceFixture(bool hasKeyboard) {
        // The content item becomes the parent and owns the field, so the raw pointer is never
        // deleted here and is valid as long as the window.
        textField = new QQuickItem(window.contentItem());
        textField->setFlag(QQuickItem::ItemIsFocusScope);
        std::function<void()> keyboard;
        // An empty function stands for a device without an on-screen keyboard. The lambda holds
        // `this`, so the fixture must not be moved or copied.
        if (hasKeyboard) keyboard = [this] { ++keyboardShows; };
        sequence = std::make_unique<FocusSequence>(main.get_executor(), clock, keyboard);
    }

    // Asks for focus within the scope and not for active focus, since the window is never shown
    // and so does not become active.
    bool fieldHasFocus() const { return textField->hasFocus(); }
    // Moving the clock only makes waits due; the poll then runs what they resume. Without it the
    // sequence would not go on.
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        main.poll();
    }
    // Runs what is ready on the executor without moving the time, as needed after each start or
    // stop.
    void settle() { main.poll(); }

    // In order of need: the window needs the application object, and the sequence goes before its executor.
    QGuiApplication& app = guiApp();
    // No thread runs this context, so its handlers run only inside poll(), on the test's thread.
    boost::asio::io_context main;
    // Keeps poll() working after the executor ran out of work once.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> busy{main.get_executor()};
    utility::ManualClock clock;
    testing::RecordingLogSink log;
    int keyboardShows = 0;
    QQuickWindow window;
    QQuickItem* textField;
    std::unique_ptr<FocusSequence> sequence;
};

enum class Close { Never, Deactivate, Destroy };

// The defaults describe a full, successful run, so a case states only where it differs and what
// that changes in the outcome.
struct FocusCase {
    std::string name;
    bool hasKeyboard = true;
    bool hasTarget = true;
    Close close = Close::Never;
    // How far the clock moves after the start before the close. Even with 0ms the close comes
    // after the first settle, when the focus has already been requested.
    std::chrono::milliseconds closeAt{0};
    // The one line written, its level, and whether the keyboard was shown.
    LogLevel level = LogLevel::INFO;
    const char* line = kSuccess;
    int keyboardShows = 1;
};

class FocusSequenceTest : public ::testing::TestWithParam<FocusCase> {};

// Plays one case through. For a close at 100ms, the stop writes the failure line, and the further
// second takes the clock to 1100ms, past the 200ms mark, where a second line or a shown keyboard
// would reveal a run that went on.
TEST_P(FocusSequenceTest, RunsToTheLine) {
    const FocusCase& c = GetParam();
    FocusSequenceFixture f(c.hasKeyboard);
    if (c.hasTarget) f.sequence->setTarget(f.textField);
    f.sequence->setActive(true);
    f.settle();
    EXPECT_EQ(f.fieldHasFocus(), c.hasTarget) << "the focus comes first, before the wait";

    if (c.close != Close::Never) {
        f.advance(c.closeAt);
        if (c.close == Close::Deactivate)
            f.sequence->setActive(false);
        else
            f.sequence.reset();
        f.settle();
    }
    // Well past the wait: a stopped run must not go on when its time would have come.
    f.advance(1s);

    auto lines = f.log.lines();
    // Must be an ASSERT, since the checks below read the first line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, c.level);
    EXPECT_EQ(lines[0].message, c.line);
    EXPECT_EQ(lines[0].hasError, c.level == LogLevel::ERROR);
    EXPECT_EQ(f.keyboardShows, c.keyboardShows);
}

INSTANTIATE_TEST_SUITE_P(
    FocusSequence, FocusSequenceTest,
    ::testing::Values(
        FocusCase{"KeyboardShownAfterTheWait"},
        FocusCase{"NoKeyboardStillSucceeds", false, true, Close::Never, 0ms, LogLevel::INFO, kSuccess, 0},
        FocusCase{"ClosedAt100msFails", true, true, Close::Deactivate, 100ms, LogLevel::ERROR, kFailure, 0},
        FocusCase{"DestroyedAt100msFails", true, true, Close::Destroy, 100ms, LogLevel::ERROR, kFailure, 0},
        FocusCase{"ClosedBeforeStartingFails", true, true, Close::Deactivate, 0ms, LogLevel::ERROR, kFailure,
                  0},
        FocusCase{"NoFieldFails", true, false, Close::Never, 0ms, LogLevel::ERROR, kFailure, 0}),
    [](const ::testing::TestParamInfo<FocusCase>& info) { return info.param.name; });

// Pins the wait from both sides: nothing is shown or logged at 199ms, and the one further
// millisecond brings both.
TEST(FocusSequenceWaitTest, KeyboardWaitsTheWhole200ms) {
    FocusSequenceFixture f(true);
    f.sequence->setTarget(f.textField);
    f.sequence->setActive(true);
    f.settle();
    f.advance(199ms);
    EXPECT_EQ(f.keyboardShows, 0);
    EXPECT_TRUE(f.log.lines().empty());
    f.advance(1ms);
    EXPECT_EQ(f.keyboardShows, 1);
    EXPECT_TRUE(f.log.has(LogLevel::INFO, kSuccess));
}

// The first run is stopped at 100ms and the second starts there, so its wait ends at 300ms. The
// keyboard count of 1 shows that the first run did not wake at 200ms.
TEST(FocusSequenceWaitTest, ReopeningAfterACloseRunsAgain) {
    FocusSequenceFixture f(true);
    f.sequence->setTarget(f.textField);
    f.sequence->setActive(true);
    f.settle();
    f.advance(100ms);
    f.sequence->setActive(false);
    f.settle();
    f.sequence->setActive(true);
    f.settle();
    f.advance(200ms);
    EXPECT_EQ(f.log.messages(), (std::vector<std::string>{kFailure, kSuccess}));
    EXPECT_EQ(f.keyboardShows, 1);
}

// As QML makes it: the GUI executor and the system clock, no on-screen keyboard on this desktop.
TEST(FocusSequenceInTheAppTest, ReachesTheSuccessLineWithoutAKeyboard) {
    // Comes first because a QQuickWindow needs the application object.
    guiApp();
    testing::RecordingLogSink log;
    QQuickWindow window;
    auto* field = new QQuickItem(window.contentItem());
    FocusSequence sequence;
    sequence.setTarget(field);
    sequence.setActive(true);
    // Time is real here, so events are pumped until the line arrives.
    EXPECT_TRUE(processUntil([&] { return !log.lines().empty(); }));
    EXPECT_EQ(log.messages(), std::vector<std::string>{kSuccess});
    EXPECT_TRUE(field->hasFocus());
}

}  // namespace
}  // namespace tallyvane::ui
