#pragma once
// The base of every view model: the lifecycle hooks with their log lines, and the task scope the view model's
// background work runs in, cancelled when the owner clears the view model. Lives on the main executor.

#include "core/utility/CoroutineScope.h"
#include "core/utility/MainExecutor.h"
#include "core/utility/ObservableValue.h"
#include "core/views/IViewModelWithLifecycle.h"

#include <optional>
#include <string>
#include <utility>

namespace tallyvane::views {

class ViewModelWithLifecycle : public IViewModelWithLifecycle {
public:
    explicit ViewModelWithLifecycle(utility::MainExecutor main);
    ~ViewModelWithLifecycle() override;
    ViewModelWithLifecycle(const ViewModelWithLifecycle&) = delete;
    ViewModelWithLifecycle& operator=(const ViewModelWithLifecycle&) = delete;

    // Overrides call the base hook first, so the log line comes before their own work. The concrete class
    // calls onCreate() once, at the end of its constructor.
    void onCreate() override;
    void onDestroy() override;
    void onPause() override;
    void onResume() override;

    // The owner is done with the view model: its scope is cancelled, then onDestroy() runs. Later calls do
    // nothing.
    void clear();
    bool isCleared() const { return m_cleared; }

    // The simple name of the concrete class ("PendingTasksViewModel"); absent for a class without a name.
    const std::optional<std::string>& logTag() const;

protected:
    // Background work of the view model; cancelled with clear().
    utility::CoroutineScope& viewModelScope() { return m_scope; }
    const utility::MainExecutor& mainExecutor() const { return m_main; }

private:
    void logHook(const char* suffix) const;

    utility::MainExecutor m_main;
    utility::CoroutineScope m_scope;
    // Worked out on first use: inside the base constructor the object is not yet of its concrete class.
    mutable std::optional<std::optional<std::string>> m_logTag;
    bool m_cleared = false;
};

// A view model that publishes one immutable state record. A change copies the current record, edits the copy
// and publishes it; an equal record is not published.
template <typename State>
class ViewModelWithState : public ViewModelWithLifecycle {
public:
    using StateType = State;

    explicit ViewModelWithState(utility::MainExecutor main, State initial = State{})
        : ViewModelWithLifecycle(std::move(main)), m_state(std::move(initial)) {}

    const utility::ObservableValue<State>& state() const { return m_state; }

protected:
    template <typename Edit>
    bool updateState(Edit&& edit) {
        return m_state.update([&edit](const State& current) {
            State next = current;
            std::forward<Edit>(edit)(next);
            return next;
        });
    }

private:
    utility::ObservableValue<State> m_state;
};

// The simple class name of a mangled type name, or absent for an unnamed class.
std::optional<std::string> simpleClassName(const char* mangledName);

}  // namespace tallyvane::views
