/*
 * Counts the destroy, refresh and start calls and reports the connection status that the test has
 * set. None of these calls changes that status, and the listeners are stored but never called, so
 * a view model above it hears of no status change or error from here.
 */
#pragma once
// A print service that only records how it is driven, for tests of the view models that start and stop it.

#include "core/printing/IPrinterService.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace tallyvane::fakes {

class FakePrinterService : public printing::IPrinterService {
public:
    void addConnectionStatusListener(ConnectionStatusListener listener) override {
        std::lock_guard lock(mutex_);
        statusListeners_.push_back(std::move(listener));
    }
    void addErrorListener(ErrorListener listener) override {
        std::lock_guard lock(mutex_);
        errorListeners_.push_back(std::move(listener));
    }
    void removeConnectionStatusListener(const ConnectionStatusListener& listener) override {
        std::lock_guard lock(mutex_);
        // Removes every entry equal to the handle, and does nothing when there is none.
        std::erase(statusListeners_, listener);
    }
    void removeErrorListener(const ErrorListener& listener) override {
        std::lock_guard lock(mutex_);
        std::erase(errorListeners_, listener);
    }
    utility::Awaitable<void> destroy() override {
        ++destroyCount;
        co_return;
    }
    models::PrinterConnectionStatus getConnectionStatus() const override { return connectionStatus; }
    utility::Awaitable<void> refreshPrints() override {
        ++refreshCount;
        co_return;
    }
    void startMainTask() override { ++startCount; }

    // Starts as DISCONNECTED and stays so after startMainTask() until a test assigns another
    // value. It is atomic because it is read without the mutex.
    std::atomic<models::PrinterConnectionStatus> connectionStatus =
        models::PrinterConnectionStatus::DISCONNECTED;
    std::atomic<int> destroyCount = 0;
    std::atomic<int> refreshCount = 0;
    std::atomic<int> startCount = 0;

private:
    // Guards only the two listener lists; the counters are atomic and need no lock.
    std::mutex mutex_;
    std::vector<ConnectionStatusListener> statusListeners_;
    std::vector<ErrorListener> errorListeners_;
};

}  // namespace tallyvane::fakes
