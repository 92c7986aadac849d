/*
 * Starts the printer service's main task and has the prints refreshed whenever the robot-server
 * link becomes connected. Refreshes run in m_scope, which stop() cancels; the main task is not
 * ended by stop(), and the service's destroy() is called only through tearDown(). That call has a
 * scope of its own, open from construction on.
 */
#include "core/upkeep/PrintServiceKeeper.h"

#include "core/models/ZorvClientConnectionStatusEnum.h"
#include "core/upkeep/CollectValues.h"
#include "core/utility/FailureOf.h"
#include "core/utility/Log.h"
#include "core/utility/Utility.h"

namespace tallyvane::upkeep {

using models::ZorvClientConnectionStatusEnum;
using utility::Awaitable;
using utility::Log;

namespace {

// Named as the root screen's scope the refreshes ran in before, so an escaping failure reads the same.
constexpr const char* kScopeName = "viewModelScope";

}  // namespace

PrintServiceKeeper::PrintServiceKeeper(printing::IPrinterService& printerService,
                                       tallyvane::app::AppState& appState, utility::MainExecutor main)
    : m_printerService(printerService),
      m_appState(appState),
      m_main(std::move(main)),
      m_scope(utility::getNewCoroutineScope(m_main, kScopeName)),
      m_teardownScope(utility::getNewCoroutineScope(m_main, "AppViewModel teardown")) {
    // Only the refresh scope starts closed; the teardown scope stays open, so tearDown() works
    // without an earlier start().
    m_scope.cancel();
}

PrintServiceKeeper::~PrintServiceKeeper() {
    stop();
}

void PrintServiceKeeper::start() {
    m_scope = utility::getNewCoroutineScope(m_main, kScopeName);
    m_printerService.startMainTask();
    // The current status is delivered first, so a link that is already up leads to a refresh right
    // away.
    m_scope.launch([this]() { return refreshOnConnect(); });
}

void PrintServiceKeeper::stop() {
    m_scope.cancel();
}

void PrintServiceKeeper::tearDown() {
    stop();
    // m_scope has just been cancelled and would launch nothing, hence the second scope.
    m_teardownScope.launch(
        [&service = m_printerService]() -> Awaitable<void> { co_await service.destroy(); });
}

Awaitable<void> PrintServiceKeeper::refreshOnConnect() {
    auto collecting = collectValues(m_appState.serverConnectionState,
                                    [this](const ZorvClientConnectionStatusEnum& status) -> Awaitable<void> {
                                        // A link that drops and returns during a refresh leaves
                                        // CONNECTED as the waiting value, so one more refresh
                                        // follows.
                                        if (status != ZorvClientConnectionStatusEnum::CONNECTED) co_return;
                                        auto refreshing = m_printerService.refreshPrints();
                                        // Thrown out of this callback, a failed refresh would end
                                        // the collecting, and later connects would go unnoticed
                                        // until the next start().
                                        auto failure = co_await utility::failureOf(std::move(refreshing));
                                        if (failure) Log::e(utility::readableMessage(failure), failure);
                                    });
    co_await std::move(collecting);
}

}  // namespace tallyvane::upkeep
