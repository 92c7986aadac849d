#pragma once
// The printer binding: mirrors the platform driver's printer status into an observable value by polling it
// for as long as the object lives, and hands binding and printing to the driver. The poll runs on the I/O
// executor; every operation is safe from any thread.

#include "core/printing/IPrinterBinderService.h"
#include "core/printing/IPrinterDriver.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/IClock.h"

#include <chrono>

namespace tallyvane::printing {

class PrinterBinderService final : public IPrinterBinderService {
public:
    struct Options {
        std::chrono::milliseconds statusPollPeriod{100};
    };

    // Starts the status poll at once.
    PrinterBinderService(IPrinterDriver& driver, utility::Executor io, utility::IClock& clock);
    PrinterBinderService(IPrinterDriver& driver, utility::Executor io, utility::IClock& clock,
                         Options options);
    ~PrinterBinderService() override;
    PrinterBinderService(const PrinterBinderService&) = delete;
    PrinterBinderService& operator=(const PrinterBinderService&) = delete;

    const utility::ObservableValue<models::PrinterConnectionStatus>& connectionStatus() const override;
    void bindService() override;
    utility::Awaitable<void> printText(std::int32_t requestNumber, std::string title, std::string configName,
                                       models::CustomerRequest customerRequest) override;
    void unbindService() override;

private:
    utility::Awaitable<void> pollStatus();

    IPrinterDriver& m_driver;
    utility::IClock& m_clock;
    Options m_options;
    utility::ObservableValue<models::PrinterConnectionStatus> m_connectionStatus{
        models::PrinterConnectionStatus::DISCONNECTED};
    utility::CoroutineScope m_scope;
};

}  // namespace tallyvane::printing
