#pragma once
// The print service: keeps the print queue (in AppState), the print history (the repository) and the robot
// server's record of printing times in step, prints the queue one receipt at a time through the printer
// binding, and fetches new prints from the robot server and the cloud. Its four loops run in one supervised
// scope on the I/O executor, replaced on every start and destroy; the other operations are safe from any
// thread.

#include "core/app/AppState.h"
#include "core/cloud/IPrintGrpcService.h"
#include "core/printing/IPrinterBinderService.h"
#include "core/printing/IPrinterService.h"
#include "core/resources/IStringTable.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/services/IUtilityService.h"
#include "core/storage/DataStoreRepository.h"
#include "core/storage/IOldPrintTaskRepository.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/IClock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace tallyvane::printing {

class PrinterService final : public IPrinterService {
public:
    struct Options {
        // How often the queue is looked at while it is empty, the printer is not ready or printing is off.
        std::chrono::milliseconds queuePollPeriod{100};
        std::chrono::milliseconds printTimeout{45'000};
        std::chrono::milliseconds pauseAfterPrint{2000};
        std::chrono::milliseconds historyCheckPeriod{5000};
        std::chrono::milliseconds refreshPeriod{60'000};
    };

    // `isPaused` is the app's "in the background" flag: the refresh loop skips its fetch while it is set.
    PrinterService(storage::IOldPrintTaskRepository& oldPrintTaskRepository,
                   services::IUtilityService& utilityService, IPrinterBinderService& printerBinderService,
                   cloud::IPrintGrpcService& printGrpcService,
                   robotlink::IMultiRobotComsClient& multiRobotComsService,
                   storage::DataStoreRepository& dataStoreRepository, app::AppState& appState,
                   const resources::IStringTable& strings, const std::atomic<bool>& isPaused,
                   utility::Executor io, utility::IClock& clock);
    PrinterService(storage::IOldPrintTaskRepository& oldPrintTaskRepository,
                   services::IUtilityService& utilityService, IPrinterBinderService& printerBinderService,
                   cloud::IPrintGrpcService& printGrpcService,
                   robotlink::IMultiRobotComsClient& multiRobotComsService,
                   storage::DataStoreRepository& dataStoreRepository, app::AppState& appState,
                   const resources::IStringTable& strings, const std::atomic<bool>& isPaused,
                   utility::Executor io, utility::IClock& clock, Options options);
    ~PrinterService() override;
    PrinterService(const PrinterService&) = delete;
    PrinterService& operator=(const PrinterService&) = delete;

    void addConnectionStatusListener(ConnectionStatusListener listener) override;
    void addErrorListener(ErrorListener listener) override;
    // Does its whole work before it returns the awaitable, so a caller whose own scope is already cancelled
    // (a screen being torn down) still stops the loops and releases the printer.
    utility::Awaitable<void> destroy() override;
    models::PrinterConnectionStatus getConnectionStatus() const override;
    // Never fails; only the caller's own cancellation passes through.
    utility::Awaitable<void> refreshPrints() override;
    void removeConnectionStatusListener(const ConnectionStatusListener& listener) override;
    void removeErrorListener(const ErrorListener& listener) override;
    void startMainTask() override;

private:
    utility::Awaitable<void> printQueueLoop(std::uint64_t generation);
    utility::Awaitable<void> historyCheckLoop(std::uint64_t generation);
    utility::Awaitable<void> refreshLoop(std::uint64_t generation);
    utility::Awaitable<void> statusMirrorLoop(std::uint64_t generation);

    utility::Awaitable<bool> isPrintEnabled();
    utility::Awaitable<void> recordPrint(models::PrintTask updated);
    utility::Awaitable<void> recordUnrecordedPrints();
    utility::Awaitable<void> offerUnprintedHistory();
    utility::Awaitable<void> fetchFromServerAndCloud();
    utility::Awaitable<void> getRobotPrints();
    utility::Awaitable<void> fetchRobotPrints();
    utility::Awaitable<void> getRemotePrints();
    utility::Awaitable<void> fetchRemotePrints();
    utility::Awaitable<void> sendLastPrinted(std::vector<robotlink::UpdatePrintLastPrinted> prints);

    // Printed tasks whose history row is not written yet: they count as printed everywhere until it is.
    void markPrinted(const models::PrintTask& updated);
    void forgetPrinted(const models::PrintTask& updated);
    std::vector<models::PrintTask> unrecordedPrints() const;
    std::vector<models::PrintTask> withUnrecordedPrints(std::vector<models::PrintTask> stored) const;

    void notifyErrorListeners(const std::exception_ptr& error);
    void replaceScope();
    // A loop of an earlier start may still take one step after its scope was cancelled; it must not act.
    bool isCurrent(std::uint64_t generation) const { return generation == m_generation.load(); }

    storage::IOldPrintTaskRepository& m_oldPrintTaskRepository;
    services::IUtilityService& m_utilityService;
    IPrinterBinderService& m_printerBinderService;
    cloud::IPrintGrpcService& m_printGrpcService;
    robotlink::IMultiRobotComsClient& m_multiRobotComsService;
    storage::DataStoreRepository& m_dataStoreRepository;
    app::AppState& m_appState;
    const resources::IStringTable& m_strings;
    const std::atomic<bool>& m_isPaused;
    utility::Executor m_io;
    utility::IClock& m_clock;
    Options m_options;

    std::mutex m_scopeMutex;
    utility::CoroutineScope m_scope;
    std::atomic<std::uint64_t> m_generation{0};
    std::mutex m_bindLock;
    std::atomic<bool> m_bound{false};

    mutable std::mutex m_listenersMutex;
    std::vector<ConnectionStatusListener> m_connectionStatusListeners;
    std::vector<ErrorListener> m_errorListeners;

    mutable std::mutex m_unrecordedMutex;
    std::map<std::int64_t, models::PrintTask> m_unrecorded;
};

}  // namespace tallyvane::printing
