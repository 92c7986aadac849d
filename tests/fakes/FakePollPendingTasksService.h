#pragma once
// A pending-task poller for tests of the screens above it: it records starts and stops, keeps its listeners
// and lets the test report fetches and failures through them. getPendingTasks() reports one fetch around
// `onFetch` (by default nothing), as the real poller does around its request.

#include "core/robotlink/IPollPendingTasksService.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <vector>

namespace tallyvane::fakes {

class FakePollPendingTasksService : public robotlink::IPollPendingTasksService {
public:
    void addErrorListener(ErrorListener listener) override { errorListeners.push_back(std::move(listener)); }
    void addOnGetPendingTasksState(StateListener listener) override {
        stateListeners.push_back(std::move(listener));
    }
    void removeErrorListener(const ErrorListener& listener) override { erase(errorListeners, listener); }
    void removeOnGetPendingTasksState(const StateListener& listener) override {
        erase(stateListeners, listener);
    }
    void startPollPendingTasksTimer() override { ++starts; }
    void cancelPollPendingTasksTimer() override { ++stops; }
    utility::Awaitable<void> getPendingTasks() override {
        reportFetching(true);
        if (onFetch) onFetch();
        reportFetching(false);
        co_return;
    }

    void reportFetching(bool fetching) {
        for (const auto& listener : std::vector(stateListeners)) (*listener)(fetching);
    }
    void reportError(const std::exception_ptr& error) {
        for (const auto& listener : std::vector(errorListeners)) (*listener)(error);
    }

    std::function<void()> onFetch;
    std::vector<StateListener> stateListeners;
    std::vector<ErrorListener> errorListeners;
    int starts = 0;
    int stops = 0;

private:
    template <class Handle>
    static void erase(std::vector<Handle>& list, const Handle& handle) {
        list.erase(std::remove(list.begin(), list.end(), handle), list.end());
    }
};

}  // namespace tallyvane::fakes
