/*
 * Drives a QrScannerModel directly, without a window or a camera, and compares what it lets out:
 * callbacks, log lines, breadcrumbs, crash reports and state. The main table replays a list of
 * steps on one fresh model per row and then checks the recordings, so a row asserts most of its
 * defaults as well as what it names. The tests after it look where the table does not: at the
 * opening breadcrumb's fields, at the errors attached to log lines and at the event a
 * LocalCrashReporter writes to disk. A second small table covers how a typed code is wrapped in
 * JSON.
 */
#include "core/app/StateChecks.h"
#include "core/logging/LocalCrashReporter.h"
#include "core/views/qr_scanner/QrScannerModel.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/qr_scanner/RecordingCrashReporter.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <boost/describe/enum_to_string.hpp>
#include <boost/json/parse.hpp>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tallyvane::views::qr_scanner {
namespace {

using testing::RecordingCrashReporter;
using testing::RecordingLogSink;
using utility::LogLevel;

constexpr const char* kConfiguration = R"({"serviceName":"zorv-hall","password":"pw-1"})";
constexpr const char* kOtherConfiguration = R"({"serviceName":"zorv-bar","password":"pw-2"})";

// One value per call the test can make on the model; Image and UnreadableImage both end in
// onImageRead, once with a list of texts and once with nullopt.
enum class Act {
    Scan,
    Fail,
    NoCamera,
    Image,
    UnreadableImage,
    Torch,
    OpenManual,
    CancelManual,
    Submit,
    Close
};

// Scan, Fail and Submit use `text`, Image uses `texts`, and the other acts ignore both, which is
// why their rows pass an empty string.
struct Step {
    Act act;
    std::string text;
    // Image: the texts the decoder found in it.
    std::vector<std::string> texts = {};
};

// A row names only what differs from an uneventful showing. Designated initializers must follow
// declaration order, so moving a field here can break the rows that name it.
struct Case {
    std::string name;
    std::vector<Step> steps;
    // Each callback as "dismiss@Panel", "finished:TEXT@Panel" or "failure:TEXT@Panel", with the panel shown
    // at the time of the call.
    std::vector<std::string> callbacks;
    std::vector<std::string> errorLines;
    // Events the reporter kept. The row whose capture throws leaves this at 0 although a failure
    // was told.
    std::size_t events = 0;
    // The panel after the last step. Closing does not reset it, so closing the manual page leaves
    // ManualEntry here.
    QrScannerPanel panel = QrScannerPanel::Scanning;
    bool torchOn = false;
    // How often the acceptance test ran; -1: not checked.
    int acceptanceTests = -1;
    bool throwOnBreadcrumb = false;
    bool throwOnCapture = false;
    std::optional<QrImageProblem> imageProblem = std::nullopt;
    // The breadcrumbs after the showing's own.
    std::vector<std::string> laterBreadcrumbs = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the struct's bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Names make failed comparisons readable and give the callbacks their "@Panel" suffix; "?" is for
// a value outside the described enumerators.
std::string panelName(QrScannerPanel panel) {
    return boost::describe::enum_to_string(panel, "?");
}

class QrScannerModelTest : public ::testing::TestWithParam<Case> {};

// Replays the row's steps on one model, then checks the recordings. The log and the reporter exist
// before the model because its constructor already uses them: it leaves the opening breadcrumb,
// and logs an error if that fails.
TEST_P(QrScannerModelTest, CallsBackLogsAndShows) {
    const Case& c = GetParam();
    RecordingLogSink log;
    RecordingCrashReporter reporter;
    reporter.throwOnBreadcrumb = c.throwOnBreadcrumb;
    reporter.throwOnCapture = c.throwOnCapture;
    std::vector<std::string> calls;
    int acceptanceTests = 0;
    // The callbacks read the model's panel but are passed to its constructor, so they go through
    // this pointer, set right after. It is null until then: no callback may fire during
    // construction.
    QrScannerModel* shown = nullptr;
    auto at = [&] { return "@" + panelName(shown->state().panel()); };
    QrScannerModel model(
        reporter,
        {.onDismiss = [&] { calls.push_back("dismiss" + at()); },
         .onFinished = [&](const std::string& text) { calls.push_back("finished:" + text + at()); },
         .onFailure = [&](const std::string& text) { calls.push_back("failure:" + text + at()); }},
        {}, [&](std::string_view text) {
            // Counts the call, then applies the program's own rule, so the rows show both what is
            // accepted and how often a text was tested at all.
            ++acceptanceTests;
            return app::isValidQrData(text);
        });
    shown = &model;

    for (const Step& step : c.steps) {
        switch (step.act) {
            case Act::Scan:
                model.onScanResult(step.text);
                break;
            case Act::Fail:
                model.onScanFailure(step.text);
                break;
            case Act::NoCamera:
                model.onNoCamera();
                break;
            case Act::Image:
                // The source given here is what the breadcrumb repeats: three texts from File
                // become "QR code image given (File, 3 codes)".
                model.onImageRead(QrImageSource::File, step.texts);
                break;
            case Act::UnreadableImage:
                // nullopt means the image could not be read, unlike an empty list, which is a
                // readable image without a code: Unreadable against NoCode.
                model.onImageRead(QrImageSource::Clipboard, std::nullopt);
                break;
            case Act::Torch:
                model.toggleTorch();
                break;
            case Act::OpenManual:
                model.openManualEntry();
                break;
            case Act::CancelManual:
                model.cancelManualEntry();
                break;
            case Act::Submit:
                model.submitManualCode(step.text);
                break;
            case Act::Close:
                model.close();
                break;
        }
    }

    EXPECT_EQ(calls, c.callbacks);
    EXPECT_EQ(log.messages(LogLevel::ERROR), c.errorLines);
    // The total must equal the expected errors plus the INFO lines: with one error and two notes
    // it is 3, and a warning would make it 4.
    EXPECT_EQ(log.messages().size(), c.errorLines.size() + log.messages(LogLevel::INFO).size())
        << "no other log line but notes";
    std::vector<std::string> laterBreadcrumbs;
    // Starts at 1 to leave out the opening breadcrumb; with none recorded the loop does not run.
    for (std::size_t i = 1; i < reporter.breadcrumbs.size(); ++i)
        laterBreadcrumbs.push_back(reporter.breadcrumbs[i].message.value_or(""));
    EXPECT_EQ(laterBreadcrumbs, c.laterBreadcrumbs);
    // A reporter that throws keeps nothing, so 0; otherwise the opening one plus the later ones,
    // such as 2 for a row with one image.
    EXPECT_EQ(reporter.breadcrumbs.size(), c.throwOnBreadcrumb ? 0U : 1U + c.laterBreadcrumbs.size());
    EXPECT_EQ(model.state().imageProblem, c.imageProblem);
    EXPECT_EQ(reporter.events.size(), c.events);
    for (const auto& event : reporter.events) {
        EXPECT_EQ(event.scope.tags,
                  (std::map<std::string, std::string>{{"scanner.error_type", "qrscanner_native"}}));
        EXPECT_EQ(event.scope.level, logging::SentryLevel::ERROR);
    }
    EXPECT_EQ(panelName(model.state().panel()), panelName(c.panel));
    EXPECT_EQ(model.state().torchOn, c.torchOn);
    if (c.acceptanceTests >= 0) {
        EXPECT_EQ(acceptanceTests, c.acceptanceTests);
    }
}

const std::string kManualJson = R"({"accessCode":"AB12CD"})";

// Rows worth knowing before a change: a text scanned again is dropped before the acceptance test,
// so three scans of two codes give 2 tests and two finishes. An image is not held to that: the
// code the camera already read finishes again. Submitting from the manual page calls back with
// Scanning or Failed, because the page is left before the callbacks run, while closing calls back
// with ManualEntry, because it changes no state. A failing reporter costs only a log line; the
// panel and the callbacks stay as they would be.
INSTANTIATE_TEST_SUITE_P(
    Sequences, QrScannerModelTest,
    ::testing::Values(
        Case{.name = "FirstShowingAcceptsNothing", .acceptanceTests = 0},
        Case{.name = "UrlIsIgnoredSilently",
             .steps = {{Act::Scan, "https://example.com/menu"}, {Act::Scan, "plain words"}}},
        Case{.name = "ConfigurationDismissesThenFinishesWithTheExactText",
             .steps = {{Act::Scan, kConfiguration}},
             .callbacks = {"dismiss@Scanning", std::string("finished:") + kConfiguration + "@Scanning"}},
        Case{.name = "TextIsHandedOnUntrimmedAndNotReencoded",
             .steps = {{Act::Scan, " { \"name\" : \"Hall\" } "}},
             .callbacks = {"dismiss@Scanning", "finished: { \"name\" : \"Hall\" } @Scanning"}},
        Case{.name = "EmptyObjectIsAccepted",
             .steps = {{Act::Scan, "{}"}},
             .callbacks = {"dismiss@Scanning", "finished:{}@Scanning"}},
        Case{.name = "SameInvalidTextIsTestedOnce",
             .steps = {{Act::Scan, "https://example.com"}, {Act::Scan, "https://example.com"}},
             .acceptanceTests = 1},
        Case{.name = "SameCodeIsAcceptedOnceAndADifferentOneAgain",
             .steps = {{Act::Scan, kConfiguration},
                       {Act::Scan, kConfiguration},
                       {Act::Scan, kOtherConfiguration}},
             .callbacks = {"dismiss@Scanning", std::string("finished:") + kConfiguration + "@Scanning",
                           "dismiss@Scanning", std::string("finished:") + kOtherConfiguration + "@Scanning"},
             .acceptanceTests = 2},
        Case{.name = "FailureLogsReportsShowsThePanelAndCallsBackOnce",
             .steps = {{Act::Fail, "Camera in use"}},
             .callbacks = {"failure:Camera in use@Failed"},
             .errorLines = {"QR Scanner native error: Camera in use"},
             .events = 1,
             .panel = QrScannerPanel::Failed},
        Case{.name = "CancelAfterAFailureReturnsToThePanel",
             .steps = {{Act::Fail, "no video input"}, {Act::OpenManual, ""}, {Act::CancelManual, ""}},
             .callbacks = {"failure:no video input@Failed"},
             .errorLines = {"QR Scanner native error: no video input"},
             .events = 1,
             .panel = QrScannerPanel::Failed},
        Case{.name = "SubmitAfterAFailureIsAccepted",
             .steps = {{Act::Fail, "no video input"}, {Act::OpenManual, ""}, {Act::Submit, "AB12CD"}},
             .callbacks = {"failure:no video input@Failed", "dismiss@Failed",
                           "finished:" + kManualJson + "@Failed"},
             .errorLines = {"QR Scanner native error: no video input"},
             .events = 1,
             .panel = QrScannerPanel::Failed},
        Case{.name = "NoCameraShowsTheImageChoiceWithoutAFailure",
             .steps = {{Act::NoCamera, ""}},
             .panel = QrScannerPanel::NoCamera},
        Case{.name = "CancelOnTheManualPageReturnsToTheImageChoice",
             .steps = {{Act::NoCamera, ""}, {Act::OpenManual, ""}, {Act::CancelManual, ""}},
             .panel = QrScannerPanel::NoCamera},
        Case{.name = "ImageFinishesWithItsFirstConnectionCode",
             .steps = {{Act::NoCamera, ""},
                       {Act::Image, "", {"https://example.com", kConfiguration, kOtherConfiguration}}},
             .callbacks = {"dismiss@NoCamera", std::string("finished:") + kConfiguration + "@NoCamera"},
             .panel = QrScannerPanel::NoCamera,
             .laterBreadcrumbs = {"QR code image given (File, 3 codes)"}},
        Case{.name = "ImageOfTheCodeTheCameraAlreadyReadIsAcceptedAgain",
             .steps = {{Act::Scan, kConfiguration}, {Act::Image, "", {kConfiguration}}},
             .callbacks = {"dismiss@Scanning", std::string("finished:") + kConfiguration + "@Scanning",
                           "dismiss@Scanning", std::string("finished:") + kConfiguration + "@Scanning"},
             .laterBreadcrumbs = {"QR code image given (File, 1 codes)"}},
        Case{.name = "ImageWithoutACodeShowsWhy",
             .steps = {{Act::Image, "", {}}},
             .imageProblem = QrImageProblem::NoCode,
             .laterBreadcrumbs = {"QR code image given (File, 0 codes)"}},
        Case{.name = "ImageOfAnotherCodeShowsWhy",
             .steps = {{Act::NoCamera, ""}, {Act::Image, "", {"https://example.com"}}},
             .panel = QrScannerPanel::NoCamera,
             .imageProblem = QrImageProblem::NotAConnectionCode,
             .laterBreadcrumbs = {"QR code image given (File, 1 codes)"}},
        Case{.name = "UnreadableImageShowsWhy",
             .steps = {{Act::Fail, "gone"}, {Act::UnreadableImage, ""}},
             .callbacks = {"failure:gone@Failed"},
             .errorLines = {"QR Scanner native error: gone"},
             .events = 1,
             .panel = QrScannerPanel::Failed,
             .imageProblem = QrImageProblem::Unreadable,
             .laterBreadcrumbs = {"QR code image given (Clipboard, 0 codes)"}},
        Case{.name = "ManualSubmitWrapsTheCodeAfterThePageHasGone",
             .steps = {{Act::OpenManual, ""}, {Act::Submit, "AB12CD"}},
             .callbacks = {"dismiss@Scanning", "finished:" + kManualJson + "@Scanning"}},
        Case{.name = "ManualCancelKeepsTheTorch",
             .steps = {{Act::Torch, ""}, {Act::OpenManual, ""}, {Act::CancelManual, ""}},
             .torchOn = true},
        Case{.name = "SecondTorchTapTurnsItOff", .steps = {{Act::Torch, ""}, {Act::Torch, ""}}},
        Case{.name = "CloseWhileScanningOnlyDismisses",
             .steps = {{Act::Torch, ""}, {Act::Close, ""}},
             .callbacks = {"dismiss@Scanning"},
             .torchOn = true},
        Case{.name = "CloseOnTheManualPageOnlyDismisses",
             .steps = {{Act::OpenManual, ""}, {Act::Close, ""}},
             .callbacks = {"dismiss@ManualEntry"},
             .panel = QrScannerPanel::ManualEntry},
        Case{.name = "CloseOnTheErrorPanelOnlyDismisses",
             .steps = {{Act::Fail, "gone"}, {Act::Close, ""}},
             .callbacks = {"failure:gone@Failed", "dismiss@Failed"},
             .errorLines = {"QR Scanner native error: gone"},
             .events = 1,
             .panel = QrScannerPanel::Failed},
        Case{.name = "BreadcrumbFailureIsLoggedAndTheViewGoesOn",
             .steps = {{Act::Scan, "{}"}},
             .callbacks = {"dismiss@Scanning", "finished:{}@Scanning"},
             .errorLines = {"Failed to log QR scanner breadcrumb"},
             .throwOnBreadcrumb = true},
        Case{.name = "ReportFailureIsLoggedAndTheFailureStillShown",
             .steps = {{Act::Fail, "Camera in use"}},
             .callbacks = {"failure:Camera in use@Failed"},
             .errorLines = {"QR Scanner native error: Camera in use", "Failed to capture Sentry exception"},
             .panel = QrScannerPanel::Failed,
             .throwOnCapture = true}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A rejected text and a torch tap add nothing to the breadcrumb that the constructor left.
TEST(QrScannerModelShowingTest, OneBreadcrumbOfTheShowing) {
    RecordingCrashReporter reporter;
    QrScannerModel model(reporter, {});
    model.onScanResult("not a code");
    model.toggleTorch();
    ASSERT_EQ(reporter.breadcrumbs.size(), 1U);
    const logging::Breadcrumb& crumb = reporter.breadcrumbs.front();
    EXPECT_EQ(crumb.message, "QR Scanner view opened");
    EXPECT_EQ(crumb.category, "scanner");
    EXPECT_EQ(crumb.type, "user-interaction");
}

// Both reporter calls throw, so the log holds three lines in this order: the breadcrumb's failure
// from the constructor, the scanner's own error, and the capture's failure. The first and the last
// must have an error attached.
TEST(QrScannerModelShowingTest, LoggedErrorsCarryTheClientsFailure) {
    RecordingLogSink log;
    RecordingCrashReporter reporter;
    reporter.throwOnBreadcrumb = true;
    reporter.throwOnCapture = true;
    QrScannerModel model(reporter, {});
    model.onScanFailure("boom");
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_TRUE(lines[0].hasError) << lines[0].message;
    EXPECT_FALSE(lines[1].hasError) << "the scanner's own error line has nothing attached";
    EXPECT_TRUE(lines[2].hasError) << lines[2].message;
}

// Uses the reporter that writes to disk, to check the event as stored rather than as passed.
TEST(QrScannerModelShowingTest, TheReportedEventNamesTheAvoidedCrashAndCarriesTheTag) {
    fixtures::TempFolder folder;
    logging::LocalCrashReporter reporter(folder.path());
    QrScannerModel model(reporter, {});
    model.onScanFailure("Camera in use");

    // Read while the reporter is still alive, so the event has to be in the file when
    // onScanFailure returns.
    std::istringstream lines(fixtures::readFile(folder.path() / logging::LocalCrashReporter::kEventsFile));
    std::string line;
    std::vector<boost::json::object> events;
    // One JSON object per line; a malformed line makes parse throw and fails the test.
    while (std::getline(lines, line))
        if (!line.empty()) events.push_back(boost::json::parse(line).as_object());
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].at("tags").at("scanner.error_type"), "qrscanner_native");
    EXPECT_EQ(events[0].at("level"), "error");
    EXPECT_EQ(events[0].at("exception").at("value"),
              "Avoided a native crash of the QR scanner: Camera in use");
}

struct WrapCase {
    std::string name;
    std::string code;
    std::string json;
};

class QrScannerManualCodeTest : public ::testing::TestWithParam<WrapCase> {};

// Wrapping is static and needs no model. The result must also pass the rule for scanned texts,
// since typed and scanned codes reach the same onFinished callback.
TEST_P(QrScannerManualCodeTest, WrapsAsTheSingleMemberAccessCode) {
    EXPECT_EQ(QrScannerModel::wrapManualCode(GetParam().code), GetParam().json);
    EXPECT_TRUE(app::isValidQrData(GetParam().json));
}

INSTANTIATE_TEST_SUITE_P(Codes, QrScannerManualCodeTest,
                         ::testing::Values(WrapCase{"Plain", "AB12", R"({"accessCode":"AB12"})"},
                                           WrapCase{"NonAscii", "ÉSS٣", R"({"accessCode":"ÉSS٣"})"},
                                           WrapCase{"QuotesEscaped", "A\"B\\", R"({"accessCode":"A\"B\\"})"}),
                         [](const ::testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::views::qr_scanner
