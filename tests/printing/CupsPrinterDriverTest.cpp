/*
 * Runs the CUPS printer driver against a real scheduler and checks the text that reaches a queue's
 * output file, the attributes its jobs carry and the connection status the driver reports. The
 * main fixture starts a daemon before each test and builds drivers pointed at its address; await()
 * spawns a driver's coroutine on the fixture's io_context and drives that on the test thread until
 * it ends. Two helper functions ask the scheduler about its jobs over a connection of their own,
 * so the driver's word is not taken for it. Tests that depend on time pass a ManualClock and
 * advance it by hand. The queue name tests at the end need no scheduler and have a fixture of
 * their own.
 */
#include "platform/linux/CupsPrinterDriver.h"

#include "core/printing/PrinterBinderService.h"
#include "core/utility/ManualClock.h"
#include "core/utility/SystemClock.h"
#include "core/utility/TimeoutException.h"
#include "core/utility/WithTimeout.h"
#include "tests/fixtures/CupsDaemon.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/models/TestStringTable.h"
#include "tests/support/RecordingLogSink.h"

#include <cups/cups.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <functional>

namespace tallyvane::printing::testing {
using fixtures::CupsDaemon;
namespace {

using namespace std::chrono_literals;
using models::PrinterConnectionStatus;
using platform::linux::CupsPrinterDriver;
using ::testing::HasSubstr;

// The creation time is fixed, so two calls give equal requests: a test prints one and builds the
// expected receipt from another.
models::CustomerRequest guestRequest() {
    models::CustomerRequest request;
    request.createdAt = utility::Instant{std::chrono::seconds(1'700'000'000)};
    request.summary.translateForStaff = "Two coffees for table 4, one without sugar";
    request.summary.translateToEnglish = request.summary.translateForStaff;
    return request;
}

// Jobs of the queue that have not ended, as the scheduler reports them.
int unfinishedJobs(const std::string& server, const std::string& queue) {
    auto colon = server.rfind(':');
    // The last arguments ask for a blocking connection, given up after 10,000 ms, with no cancel
    // flag.
    http_t* http = httpConnect2(server.substr(0, colon).c_str(), std::stoi(server.substr(colon + 1)), nullptr,
                                AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 10'000, nullptr);
    // -1 keeps "could not ask" apart from "no jobs", so a check for 0 cannot pass without a
    // connection.
    if (!http) return -1;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    // The URI only names the queue; the request travels over `http`, so the host and the missing
    // port here do not matter.
    std::string uri = "ipp://localhost/printers/" + queue;
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    // cupsDoRequest() frees the request itself, so only the response is deleted below.
    ipp_t* response = cupsDoRequest(http, request, "/");
    int count = 0;
    // Each job in the answer has one job-id, so counting that attribute counts the jobs. The
    // search position is kept inside `response`.
    for (ipp_attribute_t* a = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER); a;
         a = ippFindNextAttribute(response, "job-id", IPP_TAG_INTEGER))
        ++count;
    ippDelete(response);
    httpClose(http);
    return count;
}

// Tests create their drivers as locals, so a driver is gone before the strings and app state it
// was built with.
class CupsPrinterDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        // "receipt" prints at once, while "halted" is stopped and keeps its jobs waiting. Neither
        // is a default destination, which the tests without a queue setting rely on.
        daemon = CupsDaemon::start({{"receipt"}, {"halted", true}}, whyNot);
        // A skip in SetUp() also keeps the test body from running, so the tests use `daemon`
        // without checking it.
        if (!daemon)
            GTEST_SKIP() << "No private CUPS scheduler on this machine, so the CUPS tests are skipped: "
                         << whyNot;
    }

    // An empty `queue` leaves the setting unset. An empty `server` means the fixture's daemon,
    // which must then still be running. A test with its own clock declares it before the driver,
    // so that the clock is destroyed last.
    std::unique_ptr<CupsPrinterDriver> driver(std::optional<std::string> queue, utility::IClock& clock,
                                              std::optional<std::string> server = {}) {
        CupsPrinterDriver::Options options;
        options.queueName = std::move(queue);
        options.server = server ? server : daemon->server();
        options.connectTimeout = 10s;
        return std::make_unique<CupsPrinterDriver>(strings, appState, clock, options);
    }

    // Runs the executor until `done`; the driver's thread wakes it when a CUPS call ends.
    void runUntil(const std::function<bool()>& done) {
        while (!done()) {
            // run_one() returns 0 once the context has run out of work, and the context then stays
            // stopped. Without restart() later calls would return at once and handlers posted
            // afterwards would never run.
            if (io.run_one() == 0) io.restart();
        }
    }

    // Lets a test call a coroutine like a plain function: it returns the value or throws what the
    // coroutine threw.
    template <typename T>
    T await(utility::Awaitable<T> operation) {
        std::exception_ptr error;
        // An optional of void is not allowed, so bool stands in for it and is never filled.
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
        bool finished = false;
        if constexpr (std::is_void_v<T>) {
            // The handler captures locals by reference. That holds because runUntil() does not
            // return before the handler has set `finished`.
            utility::asio::co_spawn(io, std::move(operation), [&](std::exception_ptr e) {
                error = e;
                finished = true;
            });
        } else {
            utility::asio::co_spawn(io, std::move(operation), [&](std::exception_ptr e, T value) {
                error = e;
                result.emplace(std::move(value));
                finished = true;
            });
        }
        runUntil([&] { return finished; });
        // Comes before the result is read: after an exception the handler is still given a T, but
        // only a default-constructed one.
        if (error) std::rethrow_exception(error);
        if constexpr (!std::is_void_v<T>) return std::move(*result);
    }

    // Tests may reset this to take the server away or to start one with other queues. While it is
    // null, driver() needs an explicit server.
    std::unique_ptr<CupsDaemon> daemon;
    utility::asio::io_context io;
    tallyvane::testing::TestStringTable strings;
    app::AppState appState;
};

TEST_F(CupsPrinterDriverTest, PrintsOneReceiptAsPlainTextIntoTheQueue) {
    auto printer = driver("receipt", utility::SystemClock::instance());
    try {
        // The output file is read as soon as this returns, so the test also requires that
        // printText() does not end before the device has written the job.
        await(printer->printText(42, "Kitchen order", "Main hall", guestRequest()));
    } catch (const std::exception& e) {
        FAIL() << e.what() << "\n" << daemon->errorLog();
    }

    std::string expected = receiptText(42, "Kitchen order", "Main hall", guestRequest(), strings,
                                       {.timeFormat = appState.userSettings().timeFormat});
    EXPECT_EQ(fixtures::readFile(daemon->output("receipt")), expected) << daemon->errorLog();
    // The expected text comes from receiptText() itself, so this pins a part of it literally: the
    // number, then the configuration name on the next line.
    EXPECT_THAT(expected, HasSubstr("#42\nMain hall\n"));
}

// A job attribute of every job the queue has finished, in order; "" for a job without it.
std::vector<std::string> finishedJobsAttribute(const std::string& server, const std::string& queue,
                                               const char* name) {
    auto colon = server.rfind(':');
    http_t* http = httpConnect2(server.substr(0, colon).c_str(), std::stoi(server.substr(colon + 1)), nullptr,
                                AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 10'000, nullptr);
    std::vector<std::string> values;
    // An empty list fails a check that expects one entry for each job.
    if (!http) return values;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    std::string uri = "ipp://localhost/printers/" + queue;
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    // In IPP, "completed" covers jobs that ended in any way, canceled and aborted ones included.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "completed");
    // A job attribute the scheduler does not know itself is only sent back with all of them.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    ipp_t* response = cupsDoRequest(http, request, "/");
    // Each job is one run of job attributes; a separator or another group ends it.
    bool inJob = false;
    // With two jobs, the first carrying cpi 7 and the second no cpi, the walk gives {"7", ""}.
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        // Separators between groups have no name, so this can be null and is checked before it is
        // compared.
        const char* attribute = ippGetName(a);
        if (ippGetGroupTag(a) != IPP_TAG_JOB || !attribute) {
            inJob = false;
            continue;
        }
        // The first attribute of a run opens the job's entry, which stays "" unless the wanted
        // attribute follows.
        if (!inJob) values.emplace_back();
        inJob = true;
        // Compared as text; two `const char*` would be compared by address.
        if (std::string_view(attribute) == name) {
            char text[64];
            // Writes a value of any type as text, cut to the 63 characters that fit.
            ippAttributeString(a, text, sizeof text);
            values.back() = text;
        }
    }
    ippDelete(response);
    httpClose(http);
    return values;
}

// The font size of the user settings decides how the receipt is laid out and what the job asks of a queue
// that lays text out itself.
struct FontSizeCase {
    const char* name;
    bool large;
    int columns;
    // "" means the job must not carry the attribute at all.
    const char* charactersPerInch;
};

class CupsFontSizeTest : public CupsPrinterDriverTest, public ::testing::WithParamInterface<FontSizeCase> {};

TEST_P(CupsFontSizeTest, TheReceiptFollowsTheFontSizeSetting) {
    models::UserSettings settings = appState.userSettings();
    settings.printerSettings.useLargePrinterFont = GetParam().large;
    // Works on a changed copy that is set back before the driver is created and prints.
    appState.setUserSettings(settings);
    auto request = guestRequest();
    // At 87 characters this is longer than both 42 and 28 columns, so it wraps differently at the
    // two sizes. The comparison with the other layout below depends on that.
    request.summary.translateForStaff =
        "Two coffees for table 4, one without sugar, and a glass of water with ice for the child";
    request.summary.translateToEnglish = request.summary.translateForStaff;

    auto printer = driver("receipt", utility::SystemClock::instance());
    try {
        await(printer->printText(42, "Kitchen order", "Main hall", request));
    } catch (const std::exception& e) {
        FAIL() << e.what() << "\n" << daemon->errorLog();
    }

    const printing_text::TimeSettings time{.timeFormat = appState.userSettings().timeFormat};
    std::string expected = receiptText(42, "Kitchen order", "Main hall", request, strings, time,
                                       ReceiptLayout{.columns = GetParam().columns});
    const std::string printed = fixtures::readFile(daemon->output("receipt"));
    EXPECT_EQ(printed, expected) << daemon->errorLog();
    // The layout of the other size: 42 columns for the large case, 28 for the regular one. If both
    // layouts gave the same text, the equality above would not show that the setting was followed.
    const std::string other = receiptText(42, "Kitchen order", "Main hall", request, strings, time,
                                          ReceiptLayout{.columns = GetParam().large ? 42 : 28});
    EXPECT_NE(printed, other);
    // The daemon was started for this test alone, so exactly one finished job is expected.
    EXPECT_THAT(finishedJobsAttribute(daemon->server(), "receipt", "cpi"),
                ::testing::ElementsAre(GetParam().charactersPerInch));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CupsFontSizeTest,
                         ::testing::Values(FontSizeCase{"Regular", false, 42, ""},
                                           FontSizeCase{"Large", true, 28, "7"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a queue setting the driver prints where a desktop program does: the default destination.
TEST_F(CupsPrinterDriverTest, WithoutAQueueSettingTheDefaultDestinationIsUsed) {
    std::string whyNot;
    // The fixture's scheduler has no default queue, so it is ended and replaced by one that has.
    daemon.reset();
    daemon = CupsDaemon::start({{"front"}, {"receipt", false, true}}, whyNot);
    // A failure here is not a skip: SetUp() has already shown that this machine can run a
    // scheduler.
    ASSERT_TRUE(daemon) << whyNot;
    auto printer = driver(std::nullopt, utility::SystemClock::instance());
    EXPECT_EQ(await(printer->getConnectionStatus()), PrinterConnectionStatus::CONNECTED);
    try {
        await(printer->printText(5, "Kitchen order", "", guestRequest()));
    } catch (const std::exception& e) {
        FAIL() << e.what() << "\n" << daemon->errorLog();
    }
    EXPECT_THAT(fixtures::readFile(daemon->output("receipt")), HasSubstr("#5\n"));
    // "front" comes first in the list, so its empty file shows that the default was chosen and not
    // simply the first queue.
    EXPECT_EQ(fixtures::readFile(daemon->output("front")), "");
}

struct StatusCase {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and shows the case name in failures
    // instead of the object's bytes.
    friend void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }
    std::optional<std::string> queue;
    bool serverRunning;
    PrinterConnectionStatus expected;
};

class CupsStatusTest : public CupsPrinterDriverTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(CupsStatusTest, TheStatusFollowsTheQueue) {
    std::optional<std::string> server;
    if (!GetParam().serverRunning) {
        // A loopback port that was just free: nothing answers there.
        int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which makes bind() pick a free one; getsockname() then reads back
        // which it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(probe);
        // The port is stored in network byte order. Without ntohs(), 8080 (0x1F90) would read as
        // 36895 (0x901F) on a little-endian machine.
        server = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }
    auto printer = driver(GetParam().queue, utility::SystemClock::instance(), server);
    EXPECT_EQ(await(printer->getConnectionStatus()), GetParam().expected);
}

// A named queue that is unknown or whose server does not answer is CONNECT_FAIL. With no queue to
// print to the status is DISCONNECTED, whether the server runs or not.
INSTANTIATE_TEST_SUITE_P(
    Cases, CupsStatusTest,
    ::testing::Values(
        StatusCase{"IdleQueue", "receipt", true, PrinterConnectionStatus::CONNECTED},
        StatusCase{"StoppedQueue", "halted", true, PrinterConnectionStatus::CONNECT_INTERRUPTED},
        StatusCase{"UnknownQueue", "nowhere", true, PrinterConnectionStatus::CONNECT_FAIL},
        // The scheduler's queues have no default among them.
        StatusCase{"NoQueueSetAndNoDefault", std::nullopt, true, PrinterConnectionStatus::DISCONNECTED},
        StatusCase{"NoQueueSetAndNoServer", std::nullopt, false, PrinterConnectionStatus::DISCONNECTED},
        StatusCase{"NoServer", "receipt", false, PrinterConnectionStatus::CONNECT_FAIL}),
    [](const auto& info) { return std::string(info.param.name); });

// The server's answer stands for the refresh period, and a new one is asked for after it: the binding's ten
// asks a second reach the server once a second.
TEST_F(CupsPrinterDriverTest, TheServersAnswerStandsForTheRefreshPeriod) {
    utility::ManualClock clock;
    auto printer = driver("receipt", clock);
    EXPECT_EQ(await(printer->getConnectionStatus()), PrinterConnectionStatus::CONNECTED);
    // With the scheduler gone, a CONNECTED after this can only be the remembered answer.
    daemon.reset();
    clock.advance(900ms);
    EXPECT_EQ(await(printer->getConnectionStatus()), PrinterConnectionStatus::CONNECTED);
    // Brings the age to 900 + 100 = 1000 ms, so the answer is already too old at exactly one
    // second.
    clock.advance(100ms);
    EXPECT_EQ(await(printer->getConnectionStatus()), PrinterConnectionStatus::CONNECT_FAIL);
}

TEST_F(CupsPrinterDriverTest, WithoutAQueueEveryPrintIsRefusedWithAClearMessage) {
    // No setting and no default destination leave the driver without a queue.
    auto printer = driver(std::nullopt, utility::SystemClock::instance());
    try {
        await(printer->printText(1, "Kitchen order", "", guestRequest()));
        // FAIL() records the failure and returns from the test, so the catch below does not take
        // it for the driver's refusal.
        FAIL() << "printed without a queue";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("No printer is set up"));
        // The message must also name the setting that cures the problem.
        EXPECT_THAT(error.what(), HasSubstr("TALLYVANE_PRINTER_QUEUE"));
    }
    EXPECT_EQ(fixtures::readFile(daemon->output("receipt")), "");
}

TEST_F(CupsPrinterDriverTest, AReceiptCutOffByItsTimeLimitIsTakenBackFromTheQueue) {
    // The driver and the time limit share this clock, so the 45 seconds pass without real waiting.
    utility::ManualClock clock;
    auto printer = driver("halted", clock);
    std::exception_ptr error;
    bool finished = false;
    // Spawned by hand because await() would block until the end, and the test has to act while the
    // print is still waiting.
    utility::asio::co_spawn(
        io, utility::withTimeout(printer->printText(7, "Kitchen order", "", guestRequest()), 45s, clock),
        [&](std::exception_ptr e) {
            error = e;
            finished = true;
        });
    // The job is in the scheduler's queue once the driver waits to ask again about it.
    runUntil([&] { return clock.sleeperCount() == 2; });
    // Shows that the job really reached the queue; otherwise the 0 at the end would prove nothing.
    EXPECT_EQ(unfinishedJobs(daemon->server(), "halted"), 1);

    clock.advance(45s);
    runUntil([&] { return finished; });
    // Must stop the test here, since rethrowing a null exception_ptr is undefined.
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), utility::TimeoutException);

    printer.reset();  // waits for the driver's own calls, the take-back among them
    EXPECT_EQ(unfinishedJobs(daemon->server(), "halted"), 0);
    // Nothing was printed before the job was taken back.
    EXPECT_EQ(fixtures::readFile(daemon->output("halted")), "");
}

TEST_F(CupsPrinterDriverTest, TheBindingReportsAReadyQueueAsConnected) {
    utility::ManualClock clock;
    auto printer = driver("receipt", clock);
    // Declared after the driver it refers to, so it is destroyed first.
    PrinterBinderService binder(*printer, io.get_executor(), clock);
    // Nothing has run on the executor yet, so no answer can have arrived.
    EXPECT_EQ(binder.connectionStatus().value(), PrinterConnectionStatus::DISCONNECTED);
    // The clock is never advanced, so the status has to come from an ask that waits for no time to
    // pass.
    runUntil([&] { return binder.connectionStatus().value() == PrinterConnectionStatus::CONNECTED; });
}

// A queue setting and whether it names a CUPS queue. Checked before any connection, so no scheduler is
// needed: the server is a socket that does not exist, and a good name reads as a failed connection, a bad one
// as no printer at all.
struct QueueNameCase {
    const char* name;
    std::string queue;
    bool valid;
};

class CupsQueueNameTest : public ::testing::TestWithParam<QueueNameCase> {
protected:
    utility::asio::io_context io;
    tallyvane::testing::TestStringTable strings;
    app::AppState appState;
    fixtures::TempFolder folder;
};

TEST_P(CupsQueueNameTest, OnlyAValidNameIsUsedAndAnInvalidOneIsLogged) {
    EXPECT_EQ(CupsPrinterDriver::isValidQueueName(GetParam().queue), GetParam().valid);

    // Created before the driver, so that a warning logged during construction is recorded as well.
    tallyvane::testing::RecordingLogSink log;
    CupsPrinterDriver::Options options;
    options.queueName = GetParam().queue;
    options.server = (folder / "no-scheduler.sock").string();
    CupsPrinterDriver printer(strings, appState, utility::SystemClock::instance(), options);
    std::optional<PrinterConnectionStatus> status;
    utility::asio::co_spawn(io, printer.getConnectionStatus(),
                            [&](std::exception_ptr, PrinterConnectionStatus s) { status = s; });
    // The same loop as runUntil(). This fixture does not derive from the one that has it, because
    // these tests would then be skipped on machines without a scheduler.
    while (!status) {
        if (io.run_one() == 0) io.restart();
    }
    EXPECT_EQ(*status, GetParam().valid ? PrinterConnectionStatus::CONNECT_FAIL
                                        : PrinterConnectionStatus::DISCONNECTED);
    const auto warnings = log.messages(utility::LogLevel::WARNING);
    if (GetParam().valid) {
        // Only warnings about the setting are ruled out; the failed connection may log others.
        EXPECT_THAT(warnings, ::testing::Not(::testing::Contains(HasSubstr("TALLYVANE_PRINTER_QUEUE"))));
    } else {
        EXPECT_THAT(warnings, ::testing::Contains(HasSubstr("TALLYVANE_PRINTER_QUEUE")));
    }
}

// The length limit is checked on both sides, 127 and 128. Slash, question mark and hash have a
// meaning in a URI: put into a printer URI as unfinishedJobs() builds it, "../../admin" would
// climb out of /printers/, and "queue?x=1" would end the path at "queue".
INSTANTIATE_TEST_SUITE_P(
    Names, CupsQueueNameTest,
    ::testing::Values(QueueNameCase{"Plain", "receipt", true},
                      QueueNameCase{"WithPunctuation", "Front_Desk-2.local@venue", true},
                      QueueNameCase{"LongestAllowed", std::string(127, 'q'), true},
                      QueueNameCase{"OneTooLong", std::string(128, 'q'), false},
                      QueueNameCase{"ClimbsOutOfThePrinters", "../../admin", false},
                      QueueNameCase{"Slash", "a/b", false}, QueueNameCase{"Space", "front desk", false},
                      QueueNameCase{"Hash", "queue#1", false}, QueueNameCase{"Question", "queue?x=1", false},
                      QueueNameCase{"Backslash", "a\\b", false}, QueueNameCase{"LineBreak", "a\nb", false},
                      QueueNameCase{"Delete", "a\x7f", false},
                      QueueNameCase{"NonAscii", "caf\xc3\xa9", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::printing::testing
