#pragma once
// Prints the guests' receipts: a queue worked through one print at a time, the history of what was printed,
// the regular fetch of new prints and the printer's connection status. Listener handles are registration
// tokens: removing one takes out the first entry that is the same handle.

#include "core/models/PrinterConnectionStatus.h"
#include "core/utility/Awaitable.h"

#include <exception>
#include <functional>
#include <memory>

namespace tallyvane::printing {

class IPrinterService {
public:
    using ConnectionStatusListener =
        std::shared_ptr<const std::function<void(models::PrinterConnectionStatus)>>;
    using ErrorListener = std::shared_ptr<const std::function<void(const std::exception_ptr&)>>;

    virtual ~IPrinterService() = default;

    virtual void addConnectionStatusListener(ConnectionStatusListener listener) = 0;
    virtual void addErrorListener(ErrorListener listener) = 0;
    virtual utility::Awaitable<void> destroy() = 0;
    virtual models::PrinterConnectionStatus getConnectionStatus() const = 0;
    virtual utility::Awaitable<void> refreshPrints() = 0;
    virtual void removeConnectionStatusListener(const ConnectionStatusListener& listener) = 0;
    virtual void removeErrorListener(const ErrorListener& listener) = 0;
    virtual void startMainTask() = 0;
};

}  // namespace tallyvane::printing
