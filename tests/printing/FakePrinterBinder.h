#pragma once
// A scriptable printer binding for tests of the print service: the test sets the status and how the next
// prints end (printed, failed, or never ending until cancelled), and reads back every print it was asked for.
// Used from the test's one driven executor.

#include "core/printing/IPrinterBinderService.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace tallyvane::printing::testing {

class FakePrinterBinder : public IPrinterBinderService {
public:
    enum class Outcome { Printed, Fails, Hangs };

    struct Print {
        std::int32_t requestNumber;
        std::string title;
        std::string configName;
        models::CustomerRequest customerRequest;
    };

    const utility::ObservableValue<models::PrinterConnectionStatus>& connectionStatus() const override {
        return status;
    }
    void bindService() override { ++bindCount; }
    void unbindService() override { ++unbindCount; }

    utility::Awaitable<void> printText(std::int32_t requestNumber, std::string title, std::string configName,
                                       models::CustomerRequest customerRequest) override {
        prints.push_back(
            {requestNumber, std::move(title), std::move(configName), std::move(customerRequest)});
        if (outcome == Outcome::Fails) throw std::runtime_error(failureMessage);
        if (outcome == Outcome::Hangs) {
            struct CountEnd {
                int& ended;
                ~CountEnd() { ++ended; }
            } countEnd{hungPrintsEnded};
            auto executor = co_await utility::asio::this_coro::executor;
            utility::asio::steady_timer never(executor, utility::asio::steady_timer::time_point::max());
            co_await never.async_wait(utility::UseAwaitable{});
        }
    }

    utility::ObservableValue<models::PrinterConnectionStatus> status{
        models::PrinterConnectionStatus::DISCONNECTED};
    Outcome outcome = Outcome::Printed;
    std::string failureMessage = "Paper jam";
    std::vector<Print> prints;
    int bindCount = 0;
    int unbindCount = 0;
    int hungPrintsEnded = 0;
};

}  // namespace tallyvane::printing::testing
