#pragma once
// What a platform supplies to reach its receipt printer: the printer binding delegates each of its operations
// here. Implementations must be safe to call from any thread; the two awaitables may block nothing but their
// own work and end with a cancellation when their caller is cancelled.

#include "core/models/CustomerRequest.h"
#include "core/models/PrinterConnectionStatus.h"
#include "core/utility/Awaitable.h"

#include <cstdint>
#include <string>

namespace tallyvane::printing {

class IPrinterDriver {
public:
    virtual ~IPrinterDriver() = default;

    virtual void bindService() = 0;
    virtual utility::Awaitable<models::PrinterConnectionStatus> getConnectionStatus() = 0;
    virtual utility::Awaitable<void> printText(std::int32_t requestNumber, std::string title,
                                               std::string configName,
                                               models::CustomerRequest customerRequest) = 0;
    virtual void unbindService() = 0;
};

}  // namespace tallyvane::printing
