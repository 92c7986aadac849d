/*
 * Drives a PrinterBinderService with a scripted driver on an executor and clock that move only
 * when a test polls or advances them. The service reads the driver's status on its first run and
 * then every 100 ms, and the fixture's subscription collects the published values in `seen`. Tests
 * change the driver's fields between advances, or call the service directly, and then compare
 * reads, published values and recorded calls.
 */
#include "core/printing/PrinterBinderService.h"

#include "tests/support/RecordingLogSink.h"
#include "tests/utility/CoroutineTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/asio/co_spawn.hpp>

#include <stdexcept>
#include <vector>

namespace tallyvane::printing::testing {
namespace {

using namespace std::chrono_literals;
using models::PrinterConnectionStatus;

// A platform driver whose status the test sets; it records what it was asked to do.
class ScriptedDriver : public IPrinterDriver {
public:
    void bindService() override { ++bindCount; }
    utility::Awaitable<PrinterConnectionStatus> getConnectionStatus() override {
        // The read is counted before a scripted failure is thrown. As this is a coroutine, the
        // exception reaches whoever awaits the status.
        ++statusReads;
        if (failure) throw std::runtime_error(*failure);
        co_return status;
    }
    utility::Awaitable<void> printText(std::int32_t requestNumber, std::string title, std::string configName,
                                       models::CustomerRequest) override {
        printed.push_back(std::to_string(requestNumber) + "|" + title + "|" + configName);
        co_return;
    }
    void unbindService() override { ++unbindCount; }

    PrinterConnectionStatus status = PrinterConnectionStatus::DISCONNECTED;
    std::optional<std::string> failure;
    int statusReads = 0;
    int bindCount = 0;
    int unbindCount = 0;
    std::vector<std::string> printed;
};

class PrinterBinderServiceTest : public ::testing::Test {
protected:
    utility::DrivenMain main;
    ScriptedDriver driver;
    tallyvane::testing::RecordingLogSink log;
    std::vector<PrinterConnectionStatus> seen;
    // Declared after the driver and `main`, which it is built from, so it is also destroyed before
    // them.
    std::optional<PrinterBinderService> binder{std::in_place, driver, main.executor(), main.clock};
    utility::ObservableValue<PrinterConnectionStatus>::Subscription subscription =
        binder->connectionStatus().subscribe(main.executor(),
                                             [this](const PrinterConnectionStatus& s) { seen.push_back(s); });

    void TearDown() override {
        // The subscription and the service end first; the poll then runs the handlers they leave
        // behind while the other fixture members still exist.
        subscription.cancel();
        binder.reset();
        main.poll();
    }
};

TEST_F(PrinterBinderServiceTest, PollsTheDriverFromTheStartAndPublishesOnlyChanges) {
    main.poll();
    EXPECT_EQ(driver.statusReads, 1);
    EXPECT_EQ(binder->connectionStatus().value(), PrinterConnectionStatus::DISCONNECTED);

    driver.status = PrinterConnectionStatus::CONNECTED;
    // The second read is due at 100 ms: at 99 ms the old value still stands, and 1 ms later the
    // new one is published.
    main.advance(99ms, 99ms);
    EXPECT_EQ(binder->connectionStatus().value(), PrinterConnectionStatus::DISCONNECTED);
    main.advance(1ms, 1ms);
    EXPECT_EQ(binder->connectionStatus().value(), PrinterConnectionStatus::CONNECTED);
    main.advance(1000ms);
    // Reads at 0, 100, 200 and so on up to 1100 ms make 12, but only the one change adds to
    // `seen`.
    EXPECT_EQ(driver.statusReads, 12);
    EXPECT_THAT(seen, ::testing::ElementsAre(PrinterConnectionStatus::DISCONNECTED,
                                             PrinterConnectionStatus::CONNECTED));
}

TEST_F(PrinterBinderServiceTest, ADriverThatCannotTellMakesThePrinterUnusableAndIsLoggedOnce) {
    driver.status = PrinterConnectionStatus::CONNECTED;
    main.poll();
    driver.failure = "queue vanished";
    // Several reads fail during this second, yet a single error line is expected, so a repeated
    // failure must not be logged again.
    main.advance(1000ms);
    EXPECT_EQ(binder->connectionStatus().value(), PrinterConnectionStatus::CONNECT_FAIL);
    EXPECT_THAT(log.messages(utility::LogLevel::ERROR),
                ::testing::ElementsAre("Failed to read the printer status: queue vanished"));
    driver.failure.reset();
    main.advance(100ms);
    EXPECT_EQ(binder->connectionStatus().value(), PrinterConnectionStatus::CONNECTED);
}

TEST_F(PrinterBinderServiceTest, BindingAndPrintingGoToTheDriver) {
    binder->bindService();
    binder->bindService();
    binder->unbindService();
    bool done = false;
    // `done` turns true only if the print ends without an exception; a failure or a print that
    // never ends leaves it false.
    utility::asio::co_spawn(main.executor(), binder->printText(5, "Kitchen order", "Main hall", {}),
                            [&](std::exception_ptr error) { done = !error; });
    main.poll();
    EXPECT_TRUE(done);
    EXPECT_EQ(driver.bindCount, 2);
    EXPECT_EQ(driver.unbindCount, 1);
    EXPECT_THAT(driver.printed, ::testing::ElementsAre("5|Kitchen order|Main hall"));
}

}  // namespace
}  // namespace tallyvane::printing::testing
