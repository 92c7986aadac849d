#pragma once
// Starts the print service with the root screen and takes it down with it, and refreshes the prints each time
// the robot-server link comes up. Runs on the main executor.

#include "core/app/AppState.h"
#include "core/printing/IPrinterService.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/MainExecutor.h"

namespace tallyvane::upkeep {

class PrintServiceKeeper {
public:
    // The collaborators must outlive the main executor's last turn, as the container's singletons do.
    PrintServiceKeeper(printing::IPrinterService& printerService, tallyvane::app::AppState& appState,
                       utility::MainExecutor main);
    ~PrintServiceKeeper();
    PrintServiceKeeper(const PrintServiceKeeper&) = delete;
    PrintServiceKeeper& operator=(const PrintServiceKeeper&) = delete;

    // Starts the print service's main task and refreshes the prints on every connect from now on.
    void start();
    // No further refresh; one under way ends.
    void stop();
    // Stops, then takes the print service down. The teardown finishes even when nothing waits for it.
    void tearDown();

private:
    utility::Awaitable<void> refreshOnConnect();

    printing::IPrinterService& m_printerService;
    tallyvane::app::AppState& m_appState;
    const utility::MainExecutor m_main;

    utility::CoroutineScope m_scope;
    // Never cancelled before the keeper goes: a teardown that started runs to its end.
    utility::CoroutineScope m_teardownScope;
};

}  // namespace tallyvane::upkeep
