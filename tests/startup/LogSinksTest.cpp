/*
 * Checks what log calls leave on disk and on the console. A table of calls is fed to two sinks,
 * one recording breadcrumbs and events through LocalCrashReporter, the other lines and non-fatal
 * errors through LocalCrashLog; the JSON files they write in a temporary folder are read back and
 * compared with the table. Smaller tests cover collection being off, the start of the reporter,
 * the source name in console lines, and the access rights, size limit and write failures of the
 * files.
 */
#include "core/logging/CrashlyticsNapierAntilog.h"
#include "core/logging/JsonLinesFile.h"
#include "core/logging/LocalCrashLog.h"
#include "core/logging/LocalCrashReporter.h"
#include "core/logging/SentryNapierAntilog.h"
#include "core/utility/ConsoleLogSink.h"
#include "tests/fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include <functional>
#include <sstream>
#include <stdexcept>

namespace tallyvane::logging {
namespace {

using utility::LogLevel;

// One log call together with the records that both sinks should leave for it.
struct SinkCase {
    const char* name;
    LogLevel level;
    std::optional<std::string> tag;
    bool withError;
    std::optional<std::string> message;
    // What the breadcrumb sink records: a breadcrumb (its level, category and message as JSON text, "" for
    // none) and an event (its kind, "" for none).
    std::optional<std::string> breadcrumb;
    std::string eventKind;
    // What the crash-log sink records: the line ("" for none) and whether a non-fatal error is recorded.
    std::string crashLogLine;
    bool nonFatal;
};

// gtest finds this by argument-dependent lookup and shows the case's name in failures instead of
// the raw bytes of the struct.
void PrintTo(const SinkCase& c, std::ostream* out) {
    *out << c.name;
}

// The message of the error in each case that has one; the "disk full" texts in the table must
// match it.
const std::string kFailure = "disk full";

// The breadcrumb as "level|category|message", absent parts empty.
std::string breadcrumbText(const boost::json::object& record) {
    // A missing key gives empty text, so a breadcrumb without a category reads "error||no tag".
    auto text = [&](const char* key) {
        return record.contains(key) ? std::string(record.at(key).as_string()) : std::string();
    };
    return text("level") + "|" + text("category") + "|" + text("message");
}

// Below INFO nothing is kept; from INFO on there is a breadcrumb and a line; only ASSERT can add
// an event or a non-fatal error. A given message wins over the error's own text. Without a tag the
// line says "Tallyvane" while the breadcrumb's category stays empty. For ASSERT the event is
// "exception" when there is an error, "message" when there is only a message, and absent when
// there is neither; the non-fatal error needs an error.
const SinkCase kSinkCases[] = {
    {"VerboseReachesNoSink", LogLevel::VERBOSE, "Net", false, "hello", std::nullopt, "", "", false},
    {"DebugReachesNoSink", LogLevel::DEBUG, "Net", true, "hello", std::nullopt, "", "", false},
    {"InfoLeavesBreadcrumbAndLine", LogLevel::INFO, "Net", false, "hello", "info|Net|hello", "",
     "[INFO] Net: hello", false},
    {"WarningLeavesBreadcrumbAndLine", LogLevel::WARNING, "Net", false, "slow", "warning|Net|slow", "",
     "[WARNING] Net: slow", false},
    {"ErrorWithOnlyErrorUsesItsMessage", LogLevel::ERROR, "Db", true, std::nullopt, "error|Db|disk full", "",
     "[ERROR] Db: disk full", false},
    {"ErrorWithoutTagUsesDefaultTag", LogLevel::ERROR, std::nullopt, false, "no tag", "error||no tag", "",
     "[ERROR] Tallyvane: no tag", false},
    {"AssertWithErrorAndMessage", LogLevel::ASSERT, "Db", true, "broken", "error|Db|broken", "exception",
     "[ASSERT] Db: broken", true},
    {"AssertWithOnlyMessage", LogLevel::ASSERT, "Db", false, "odd", "error|Db|odd", "message",
     "[ASSERT] Db: odd", false},
    {"AssertWithNothingSendsNoEvent", LogLevel::ASSERT, "Db", false, std::nullopt, "error|Db|", "",
     "[ASSERT] Db: ", false},
    {"AssertWithErrorWithoutTag", LogLevel::ASSERT, std::nullopt, true, std::nullopt, "error||disk full",
     "exception", "[ASSERT] Tallyvane: disk full", true},
};

class LogSinksTest : public ::testing::TestWithParam<SinkCase> {
protected:
    // Declared first because the members below are built from its path; it is also destroyed last,
    // after they are done with it.
    fixtures::TempFolder folder;
    LocalCrashReporter reporter{folder.path()};
    LocalCrashLog crashLog{folder.path()};
    // The first level is where breadcrumbs begin, the second where events begin.
    SentryNapierAntilog sentry{reporter, LogLevel::INFO, LogLevel::ASSERT};
    CrashlyticsNapierAntilog crashlytics{crashLog, LogLevel::INFO, LogLevel::ASSERT};

    // A sink that recorded nothing must read back as an empty list, which the checks for absent
    // records rely on.
    std::vector<boost::json::object> records(const char* file) {
        return JsonLinesFile::readAll(folder / file);
    }
};

TEST_P(LogSinksTest, RecordsWhatTheLevelAsksFor) {
    const SinkCase& c = GetParam();
    // Without this the crash log keeps nothing, and the cases that expect a line would fail.
    crashLog.setCrashlyticsCollectionEnabled(true);
    // A null pointer stands for a call without an error.
    std::exception_ptr error = c.withError ? std::make_exception_ptr(std::runtime_error(kFailure)) : nullptr;
    sentry.performLog(c.level, c.tag, error, c.message);
    crashlytics.performLog(c.level, c.tag, error, c.message);

    const auto breadcrumbs = records(LocalCrashReporter::kBreadcrumbsFile);
    if (c.breadcrumb) {
        ASSERT_EQ(breadcrumbs.size(), 1u);
        EXPECT_EQ(breadcrumbText(breadcrumbs[0]), *c.breadcrumb);
        EXPECT_EQ(breadcrumbs[0].at("type").as_string(), "log");
    } else {
        EXPECT_TRUE(breadcrumbs.empty());
    }

    const auto events = records(LocalCrashReporter::kEventsFile);
    if (c.eventKind.empty()) {
        EXPECT_TRUE(events.empty());
    } else {
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].at("kind").as_string(), c.eventKind);
        EXPECT_EQ(events[0].at("level").as_string(), "error");
        // Without a tag the whole "tags" object is absent, not present and empty.
        if (c.tag)
            EXPECT_EQ(events[0].at("tags").at(SentryNapierAntilog::kTagKey).as_string(), *c.tag);
        else
            EXPECT_FALSE(events[0].contains("tags"));
        if (c.eventKind == "exception") {
            // The type is written with a dot here, whereas the crash log's user info below keeps
            // the C++ spelling std::runtime_error.
            EXPECT_EQ(events[0].at("exception").at("type").as_string(), "std.runtime_error");
            EXPECT_EQ(events[0].at("exception").at("value").as_string(), kFailure);
        } else {
            // The message can be read without a check, because the table expects a "message" event
            // only where the call has a message.
            EXPECT_EQ(events[0].at("message").as_string(), *c.message);
        }
    }

    const auto lines = records(LocalCrashLog::kCrashLogFile);
    if (c.crashLogLine.empty()) {
        EXPECT_TRUE(lines.empty());
    } else {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].at("line").as_string(), c.crashLogLine);
    }

    const auto nonFatals = records(LocalCrashLog::kNonFatalsFile);
    if (!c.nonFatal) {
        EXPECT_TRUE(nonFatals.empty());
    } else {
        ASSERT_EQ(nonFatals.size(), 1u);
        EXPECT_EQ(nonFatals[0].at("domain").as_string(), "std.runtime_error");
        // A C++ exception brings no number of its own, and the record holds 0.
        EXPECT_EQ(nonFatals[0].at("code").as_int64(), 0);
        const auto& userInfo = nonFatals[0].at("userInfo").as_object();
        EXPECT_EQ(userInfo.at(CrashlyticsNapierAntilog::kLocalizedDescriptionKey).as_string(), kFailure);
        EXPECT_EQ(userInfo.at(CrashlyticsNapierAntilog::kErrorKey).as_string(),
                  "std::runtime_error: disk full");
    }
}

// The names become part of the test names, so those in the table must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Calls, LogSinksTest, ::testing::ValuesIn(kSinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CrashlyticsNapierAntilogTest, RecordsNothingWhileCollectionIsOff) {
    fixtures::TempFolder folder;
    LocalCrashLog crashLog(folder.path());
    CrashlyticsNapierAntilog sink(crashLog, LogLevel::INFO, LogLevel::ASSERT);
    // Collection is never switched on here, so off is how a new log starts. The same kind of call
    // leaves both a line and a non-fatal error when it is on, so the two missing files are due to
    // the switch alone.
    sink.performLog(LogLevel::ASSERT, "Db", std::make_exception_ptr(std::runtime_error("x")), "y");
    EXPECT_FALSE(std::filesystem::exists(folder / LocalCrashLog::kCrashLogFile));
    EXPECT_FALSE(std::filesystem::exists(folder / LocalCrashLog::kNonFatalsFile));
}

TEST(CrashlyticsNapierAntilogTest, FailureOfUnknownTypeIsRecordedUnderTheFallbackDomain) {
    fixtures::TempFolder folder;
    LocalCrashLog crashLog(folder.path());
    crashLog.setCrashlyticsCollectionEnabled(true);
    CrashlyticsNapierAntilog sink(crashLog, LogLevel::INFO, LogLevel::ASSERT);
    // The thrown value is an int, which has no what(). The record therefore takes the type name as
    // its domain and leaves out the description, and the line ends after "Db: " as if no error
    // text existed.
    sink.performLog(LogLevel::ASSERT, "Db", std::make_exception_ptr(42), std::nullopt);
    const auto nonFatals = JsonLinesFile::readAll(folder / LocalCrashLog::kNonFatalsFile);
    ASSERT_EQ(nonFatals.size(), 1u);
    EXPECT_EQ(nonFatals[0].at("domain").as_string(), "int");
    EXPECT_FALSE(
        nonFatals[0].at("userInfo").as_object().contains(CrashlyticsNapierAntilog::kLocalizedDescriptionKey));
    const auto lines = JsonLinesFile::readAll(folder / LocalCrashLog::kCrashLogFile);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].at("line").as_string(), "[ASSERT] Db: ");
}

TEST(LocalCrashReporterTest, EventsCarryTheReleaseOnceStartedAndNeverTheAddress) {
    fixtures::TempFolder folder;
    LocalCrashReporter reporter(folder.path());
    // An event captured before the start is still written, only without a release.
    reporter.captureMessage("before", {});
    reporter.start({.dsn = "https://secret@example.invalid/1",
                    .release = "Tallyvane@1.0.0 (1)",
                    .environment = "Tallyvane-PROD-RELEASE"});
    reporter.captureMessage("after", {});
    const auto events = JsonLinesFile::readAll(folder / LocalCrashReporter::kEventsFile);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[0].contains("release"));
    EXPECT_EQ(events[1].at("release").as_string(), "Tallyvane@1.0.0 (1)");
    EXPECT_EQ(events[1].at("environment").as_string(), "Tallyvane-PROD-RELEASE");
    // Searches the raw text of the file rather than parsed fields, so the address would be found
    // under whatever key it was stored.
    EXPECT_EQ(fixtures::readFile(folder / LocalCrashReporter::kEventsFile).find("secret"), std::string::npos);
}

class ConsoleLogSinkCallerTest : public ::testing::Test {
protected:
    // Sinks are shared by the whole process, and the one in lineOf writes to a local stream. If
    // the call throws, removeSink is skipped, and this keeps the sink from reaching later tests.
    ~ConsoleLogSinkCallerTest() override { utility::Log::removeAllSinks(); }

    std::string lineOf(const std::function<void()>& call) {
        std::ostringstream out;
        // One fixed time for both the sink and the expected prefix, so the prefix can be cut off
        // exactly.
        const auto time = std::chrono::system_clock::now();
        auto sink = std::make_shared<utility::ConsoleLogSink>("app", out, [time] { return time; });
        utility::Log::removeAllSinks();
        utility::Log::addSink(sink);
        call();
        utility::Log::removeSink(sink);
        const std::string prefix = utility::ConsoleLogSink::formatTimestamp(time) + " ";
        // A line without the expected prefix is returned whole, so the comparison fails and shows
        // it.
        return out.str().starts_with(prefix) ? out.str().substr(prefix.size()) : out.str();
    }
};

TEST_F(ConsoleLogSinkCallerTest, AnUntaggedCallShowsTheCallingSourceFile) {
    // The name comes from this source file without its extension, so renaming the file changes the
    // expected text.
    EXPECT_EQ(lineOf([] { utility::Log::i("hello"); }), "💙 INFO LogSinksTest - hello\n");
}

TEST_F(ConsoleLogSinkCallerTest, AGivenTagWins) {
    EXPECT_EQ(lineOf([] { utility::Log::w("slow", nullptr, "Net"); }), "💛 WARN Net - slow\n");
}

TEST_F(ConsoleLogSinkCallerTest, ACallWithoutACallSiteShowsTheDefaultTag) {
    // Calling log directly passes no call site, so the sink falls back to the "app" it was built
    // with.
    EXPECT_EQ(lineOf([] { utility::Log::log(LogLevel::ERROR, std::nullopt, nullptr, std::string("bare")); }),
              "❤️ ERROR app - bare\n");
}

TEST_F(ConsoleLogSinkCallerTest, TheCallSiteDoesNotOutliveItsCall) {
    utility::Log::i("done");
    // A call site left behind would put this file's name on a later line that has none of its own.
    EXPECT_EQ(utility::Log::callSite(), nullptr);
}

TEST(JsonLinesFileTest, FileAndFolderArePrivateToTheUser) {
    fixtures::TempFolder folder;
    JsonLinesFile file(folder / "reports/one.jsonl");
    file.append({{"a", 1}});
    using std::filesystem::perms;
    // The mask keeps only the read, write and execute bits, so special bits on the folder do not
    // matter. The expected rights are 700 for the folder, which the append had to create, and 600
    // for the file.
    EXPECT_EQ(std::filesystem::status(folder / "reports").permissions() & perms::all, perms::owner_all);
    EXPECT_EQ(std::filesystem::status(file.path()).permissions() & perms::all,
              perms::owner_read | perms::owner_write);
}

TEST(JsonLinesFileTest, AFullFileIsMovedAsideBeforeTheNextRecord) {
    fixtures::TempFolder folder;
    // One record is a little over 30 bytes, so the first fits under the limit of 40 but two
    // together do not. The second append therefore moves the first record to "one.jsonl.1" and
    // begins a new file.
    JsonLinesFile file(folder / "one.jsonl", {.maxBytes = 40});
    file.append({{"n", 1}, {"pad", "xxxxxxxxxxxxxxxx"}});
    file.append({{"n", 2}, {"pad", "xxxxxxxxxxxxxxxx"}});
    const auto current = JsonLinesFile::readAll(folder / "one.jsonl");
    const auto older = JsonLinesFile::readAll(folder / "one.jsonl.1");
    ASSERT_EQ(current.size(), 1u);
    ASSERT_EQ(older.size(), 1u);
    EXPECT_EQ(current[0].at("n").as_int64(), 2);
    EXPECT_EQ(older[0].at("n").as_int64(), 1);
}

TEST(JsonLinesFileTest, AnUnwritableFolderDropsTheRecordWithoutFailing) {
    fixtures::TempFolder folder;
    // A plain file in the folder's place makes it impossible to create the folder, whatever rights
    // the user running the test has.
    fixtures::writeFile(folder / "blocker", "a file where a folder should be");
    JsonLinesFile file(folder / "blocker/one.jsonl");
    // The caller is a log call, which must not fail because its record could not be stored.
    EXPECT_NO_THROW(file.append({{"a", 1}}));
}

}  // namespace
}  // namespace tallyvane::logging
