/*
 * Polls the driver's status in a loop started by the constructor and publishes each answer through
 * m_connectionStatus, while binding and printing go straight to the driver. A failed poll is
 * published as CONNECT_FAIL, so readers of the value never have to handle an exception. The loop
 * runs until the destructor cancels its scope.
 */
#include "core/printing/PrinterBinderService.h"

#include "core/utility/Log.h"
#include "core/utility/Utility.h"

#include <boost/asio/this_coro.hpp>

namespace tallyvane::printing {

namespace asio = utility::asio;
using models::PrinterConnectionStatus;

PrinterBinderService::PrinterBinderService(IPrinterDriver& driver, utility::Executor io,
                                           utility::IClock& clock)
    : PrinterBinderService(driver, std::move(io), clock, Options{}) {}

PrinterBinderService::PrinterBinderService(IPrinterDriver& driver, utility::Executor io,
                                           utility::IClock& clock, Options options)
    : m_driver(driver),
      m_clock(clock),
      m_options(options),
      m_scope(utility::getNewCoroutineScope(std::move(io), "PrinterBinderService")) {
    // Launched from the body, when every member the loop uses has been initialised.
    m_scope.launch([this]() -> utility::Awaitable<void> { co_await pollStatus(); });
}

PrinterBinderService::~PrinterBinderService() {
    m_scope.cancel();
}

const utility::ObservableValue<PrinterConnectionStatus>& PrinterBinderService::connectionStatus() const {
    return m_connectionStatus;
}

void PrinterBinderService::bindService() {
    m_driver.bindService();
}

utility::Awaitable<void> PrinterBinderService::printText(std::int32_t requestNumber, std::string title,
                                                         std::string configName,
                                                         models::CustomerRequest customerRequest) {
    co_await m_driver.printText(requestNumber, std::move(title), std::move(configName),
                                std::move(customerRequest));
}

void PrinterBinderService::unbindService() {
    m_driver.unbindService();
}

// Three failed polls in a row with the same message give one log line; a success between them
// clears lastFailure, so the same message is logged again.
utility::Awaitable<void> PrinterBinderService::pollStatus() {
    std::string lastFailure;
    for (;;) {
        // The exception is carried out of the handler because co_await is not allowed inside a
        // catch block.
        std::exception_ptr failure;
        try {
            PrinterConnectionStatus status = co_await m_driver.getConnectionStatus();
            m_connectionStatus.setValue(status);
            lastFailure.clear();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            auto state = co_await asio::this_coro::cancellation_state;
            // A cancelled wait also arrives as an exception. Without this rethrow the end of the
            // object would be published as a printer failure.
            if (state.cancelled() != asio::cancellation_type::none) std::rethrow_exception(failure);
            // A driver that cannot tell leaves the printer unusable until it can; one line per new reason.
            m_connectionStatus.setValue(PrinterConnectionStatus::CONNECT_FAIL);
            std::string message = utility::readableMessage(failure);
            if (message != lastFailure)
                utility::Log::e("Failed to read the printer status: " + message, failure);
            lastFailure = std::move(message);
        }
        // Reached after success and failure alike, so a driver that fails at once cannot make the
        // loop spin.
        co_await m_clock.sleepFor(m_options.statusPollPeriod);
    }
}

}  // namespace tallyvane::printing
