#pragma once
// Keeps AppState's pending tasks fresh while the robot server is connected: one fetch on demand, or a poll
// loop that fetches, waits and fetches again. Listeners hear whether a fetch is running and why one failed.
// Listener handles are registration tokens, as in IMultiRobotComsClient.

#include "core/utility/Awaitable.h"

#include <exception>
#include <functional>
#include <memory>

namespace tallyvane::robotlink {

class IPollPendingTasksService {
public:
    using ErrorListener = std::shared_ptr<const std::function<void(const std::exception_ptr&)>>;
    using StateListener = std::shared_ptr<const std::function<void(bool)>>;

    virtual ~IPollPendingTasksService() = default;

    virtual void addErrorListener(ErrorListener listener) = 0;
    virtual void addOnGetPendingTasksState(StateListener listener) = 0;
    virtual void cancelPollPendingTasksTimer() = 0;
    virtual utility::Awaitable<void> getPendingTasks() = 0;
    virtual void removeErrorListener(const ErrorListener& listener) = 0;
    virtual void removeOnGetPendingTasksState(const StateListener& listener) = 0;
    virtual void startPollPendingTasksTimer() = 0;
};

}  // namespace tallyvane::robotlink
