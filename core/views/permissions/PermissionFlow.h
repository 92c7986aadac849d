#pragma once
// One permission flow (camera, notifications, local network): it takes the screen's request events while the
// screen is resumed, asks the permission's query, and then either calls the granted callback or shows the
// settings dialog (activeAlert at the denial's value) until the user closes it. Lives on the main executor;
// the query may finish on any thread, but its answer is acted on back on the main executor, so callbacks and
// activeAlert never see another thread.

#include "core/resources/Resource.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/EventStream.h"
#include "core/utility/Log.h"
#include "core/utility/MainExecutor.h"
#include "core/utility/ObservableValue.h"
#include "core/views/permissions/PermissionAlerts.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tallyvane::views::permissions {

struct PermissionFlowConfig {
    // The answer to one request: true when the permission is granted.
    std::function<utility::Awaitable<bool>()> query;
    // True: every event asks, whatever it carries, and each request waits for its own answer, also while
    // others wait. False: only `true` asks, and the next event waits until this answer has been acted on.
    bool everyEventAsks = false;
    std::optional<std::string> requestingLine;
    std::string grantedLine;
    std::string deniedLine;
    // The settings dialog's title and text; its buttons are open_app_settings and cancel.
    const resources::StringResource* deniedTitle = nullptr;
    const resources::StringResource* deniedText = nullptr;
    // Where the platform has no settings page for the permission: the dialog offers no open_app_settings,
    // and this text, which says what to do instead, takes the place of deniedText.
    const resources::StringResource* deniedTextWithoutSettings = nullptr;
    bool offersSettings = true;
};

// The same flow on a platform that has no settings page for its permission.
inline PermissionFlowConfig withoutSettingsPage(PermissionFlowConfig config) {
    config.offersSettings = false;
    if (config.deniedTextWithoutSettings) config.deniedText = config.deniedTextWithoutSettings;
    return config;
}

struct PermissionCallbacks {
    std::function<void()> onDismiss;
    std::function<void()> onPermissionDenied;
    std::function<void()> onPermissionGranted;
    std::function<void()> openAppSettings;
};

template <typename Alert>
class PermissionFlow {
public:
    static constexpr Alert kNone = Alert{};
    static constexpr Alert kDenied = DeniedAlert<Alert>::value;

    PermissionFlow(utility::MainExecutor main, const utility::EventStream<bool>& permissionRequests,
                   PermissionFlowConfig config, PermissionCallbacks callbacks)
        : m_state(std::make_shared<State>(std::move(main), std::move(config), std::move(callbacks))),
          m_requests(permissionRequests) {}
    // Requests still waiting are dropped unanswered.
    ~PermissionFlow() {
        m_state->alive = false;
        m_state->scope.cancel();
    }
    PermissionFlow(const PermissionFlow&) = delete;
    PermissionFlow& operator=(const PermissionFlow&) = delete;

    // The screen's lifecycle: events are taken only from onResume() to onPause(); those sent in between are
    // lost. Waiting requests carry on through a pause.
    void onResume() {
        if (m_watcher.isActive()) return;
        m_watcher = m_state->scope.launch(m_requests.collect(
            [state = m_state](bool event) -> utility::Awaitable<void> { co_await onEvent(state, event); }));
    }
    void onPause() {
        m_watcher.cancel();
        m_watcher = {};
    }

    const utility::ObservableValue<Alert>& activeAlert() const { return m_state->activeAlert; }
    const PermissionFlowConfig& config() const { return m_state->config; }

    // The settings dialog's buttons and its dismissal; each closes the dialog first. Nothing happens while no
    // dialog is up; without a settings page, the settings button only closes it.
    void openAppSettings() {
        if (dismiss() && m_state->config.offersSettings) call(m_state->callbacks.openAppSettings);
    }
    void cancel() {
        if (dismiss()) call(m_state->callbacks.onPermissionDenied);
    }
    // True when a dialog was up.
    bool dismiss() {
        if (m_state->activeAlert.value() == kNone) return false;
        m_state->activeAlert.setValue(kNone);
        call(m_state->callbacks.onDismiss);
        return true;
    }

private:
    struct State {
        State(utility::MainExecutor main, PermissionFlowConfig c, PermissionCallbacks cb)
            : scope(std::move(main), "PermissionFlow"), config(std::move(c)), callbacks(std::move(cb)) {}
        utility::CoroutineScope scope;
        const PermissionFlowConfig config;
        const PermissionCallbacks callbacks;
        utility::ObservableValue<Alert> activeAlert{kNone};
        bool alive = true;
    };

    static void call(const std::function<void()>& callback) {
        if (callback) callback();
    }

    static utility::Awaitable<void> onEvent(std::shared_ptr<State> state, bool event) {
        if (state->activeAlert.value() != kNone) co_return;
        if (state->config.everyEventAsks) {
            if (state->config.requestingLine) utility::Log::i(*state->config.requestingLine);
            state->scope.launch(answer(state));
            co_return;
        }
        if (!event) co_return;
        co_await answer(state);
    }

    // The scope's coroutines run on strands of the main executor, and an awaited query resumes its awaiter
    // there, wherever it finished.
    static utility::Awaitable<void> answer(std::shared_ptr<State> state) {
        bool granted = false;
        try {
            auto query = state->config.query();
            granted = co_await std::move(query);
        } catch (...) {
            auto error = std::current_exception();
            if (utility::isCancellation(error)) throw;
            // A question that cannot be answered is no permission.
            utility::Log::e("Permission query failed", error);
        }
        if (!state->alive) co_return;
        if (granted) {
            utility::Log::i(state->config.grantedLine);
            call(state->callbacks.onPermissionGranted);
        } else {
            utility::Log::i(state->config.deniedLine);
            state->activeAlert.setValue(kDenied);
        }
    }

    std::shared_ptr<State> m_state;
    const utility::EventStream<bool>& m_requests;
    utility::Job m_watcher;
};

}  // namespace tallyvane::views::permissions
