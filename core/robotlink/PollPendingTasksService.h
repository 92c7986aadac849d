#pragma once
// Fetches the pending tasks from the robot server into AppState, once on demand or in a loop that waits a
// polling interval after each fetch, and only while the link is connected; a reply marks the list loaded,
// unless the current connection changed while it was awaited. Listener lists and the loop run on
// the I/O executor given; a fetch on demand runs in the caller's coroutine. Start and cancel swap the loop's
// scope under a short lock and may be called from any thread.

#include "core/app/AppState.h"
#include "core/config/BuildConstants.h"
#include "core/resources/IStringTable.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/robotlink/IPollPendingTasksService.h"
#include "core/utility/Awaitable.h"
#include "core/utility/IClock.h"
#include "core/utility/SystemClock.h"

#include <chrono>
#include <memory>

namespace tallyvane::robotlink {

struct PollPendingTasksServiceOptions {
    // The pause after the end of each fetch of the loop.
    std::chrono::milliseconds pollingInterval{config::POLLING_INTERVAL};
};

class PollPendingTasksService : public IPollPendingTasksService {
public:
    using Options = PollPendingTasksServiceOptions;

    PollPendingTasksService(IMultiRobotComsClient& multiRobotComsService, app::AppState& appState,
                            const resources::IStringTable& strings, utility::Executor io,
                            utility::IClock& clock = utility::SystemClock::instance(), Options options = {});
    // Stops the loop.
    ~PollPendingTasksService() override;
    PollPendingTasksService(const PollPendingTasksService&) = delete;
    PollPendingTasksService& operator=(const PollPendingTasksService&) = delete;

    void addErrorListener(ErrorListener listener) override;
    void addOnGetPendingTasksState(StateListener listener) override;
    void cancelPollPendingTasksTimer() override;
    utility::Awaitable<void> getPendingTasks() override;
    void removeErrorListener(const ErrorListener& listener) override;
    void removeOnGetPendingTasksState(const StateListener& listener) override;
    void startPollPendingTasksTimer() override;

private:
    // Everything the loop touches; it shares its ownership, so the loop never outlives it.
    struct Core;
    std::shared_ptr<Core> m_core;
};

}  // namespace tallyvane::robotlink
