#pragma once
// The seam between the print service and a receipt printer: its connection status, binding and the printing
// of one receipt. The print service is the only caller of printText, one receipt at a time.

#include "core/models/CustomerRequest.h"
#include "core/models/PrinterConnectionStatus.h"
#include "core/utility/Awaitable.h"
#include "core/utility/ObservableValue.h"

#include <cstdint>
#include <string>

namespace tallyvane::printing {

class IPrinterBinderService {
public:
    virtual ~IPrinterBinderService() = default;

    // The printer's current status; only CONNECTED means ready to print.
    virtual const utility::ObservableValue<models::PrinterConnectionStatus>& connectionStatus() const = 0;
    // Cheap and never throws; repeated calls change nothing.
    virtual void bindService() = 0;
    // Ends once the printer has taken the receipt; any failure means it was not printed.
    virtual utility::Awaitable<void> printText(std::int32_t requestNumber, std::string title,
                                               std::string configName,
                                               models::CustomerRequest customerRequest) = 0;
    // Cheap and never throws; repeated calls change nothing.
    virtual void unbindService() = 0;
};

}  // namespace tallyvane::printing
