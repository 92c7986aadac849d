/*
 * Runs the lookup on the I/O executor and turns its answer or failure into state for the dialogs.
 * The constructor and checkForUpdate() both go through check() and differ only in whether the
 * outcome opens a dialog. After the lookup, check() tests its weak liveness handle before it
 * touches a member, because the view model may be gone by then. The destructor and onDestroy()
 * both signal one stop source, whose token the lookup in flight holds.
 */
#include "core/views/about/UpdateViewModel.h"

#include "core/resources/Res.h"
#include "core/update/AppStoreUpdateChecker.h"
#include "core/utility/Log.h"
#include "core/utility/RunOn.h"
#include "core/utility/Utility.h"

#include <exception>
#include <utility>

namespace tallyvane::views::about {

using utility::Awaitable;
using utility::Log;

namespace {

// The app's page in the App Store: the store's web host, then the app's name and its numeric store id.
constexpr const char* kAppStoreLink = "https://apps.apple.com/app/velmora.userapp/id1234567890";

}  // namespace

UpdateViewModel::UpdateViewModel(UpdateLookup lookup, const resources::IStringTable& strings,
                                 platform::ButtonActions& buttonActions, utility::Executor io,
                                 utility::MainExecutor main)
    : ViewModelWithState(std::move(main)),
      m_lookup(std::move(lookup)),
      m_strings(strings),
      m_buttonActions(buttonActions),
      m_io(std::move(io)) {
    onCreate();
    viewModelScope().launch(check(false, m_alive));
}

UpdateViewModel::~UpdateViewModel() {
    // Covers a view model destroyed without onDestroy(); a second request on the same source
    // changes nothing.
    m_stop.request_stop();
}

void UpdateViewModel::onDestroy() {
    ViewModelWithState::onDestroy();
    m_stop.request_stop();
}

void UpdateViewModel::checkForUpdate() {
    viewModelScope().launch(check(true, m_alive));
}

void UpdateViewModel::onDismiss() {
    updateState([](UpdateState& state) {
        state.showYouHaveLatestVersionAlert = false;
        state.errorMsg.reset();
        state.checkUnavailable = false;
        state.showUpdateAvailableAlert = false;
    });
}

void UpdateViewModel::openAppPlayStore() {
    m_buttonActions.openLink(kAppStoreLink);
}

Awaitable<void> UpdateViewModel::check(bool withAlerts, Alive alive) {
    bool available = false;
    bool unavailable = false;
    std::exception_ptr failure;
    try {
        // The lookup and its stop token are copied into the task: it may outlive the view model.
        auto onIo = utility::runOn(m_io, [lookup = m_lookup, stop = m_stop.get_token()]() -> Awaitable<bool> {
            co_return lookup(stop);
        });
        available = co_await std::move(onIo);
    } catch (const update::UpdateCheckUnavailable&) {
        // Both handlers only store the exception, so one path below logs and reports it; this one
        // also marks it, so that the dialog can tell the two cases apart.
        failure = std::current_exception();
        unavailable = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Logged before the liveness test because it touches no member: a failure is recorded even
        // for a silent check.
        Log::e("checkForUpdateError", failure);
        // A cleared view model changes nothing more; neither does a silent check.
        if (alive.expired() || isCleared() || !withAlerts) co_return;
        const std::string message = m_strings.getString(resources::Res::string::error_checking_for_update) +
                                    utility::readableMessage(failure);
        updateState([&message, unavailable](UpdateState& state) {
            state.errorMsg = message;
            state.checkUnavailable = unavailable;
        });
        co_return;
    }
    if (alive.expired() || isCleared()) co_return;
    Log::i(available ? "New version available" : "Already latest version");
    // Silent checks record their answer too. A failed check never gets here, so an earlier answer
    // stays in place.
    updateState([available](UpdateState& state) { state.newUpdateAvailable = available; });
    if (!withAlerts) co_return;
    updateState([available](UpdateState& state) {
        if (available)
            state.showUpdateAvailableAlert = true;
        else
            state.showYouHaveLatestVersionAlert = true;
    });
}

}  // namespace tallyvane::views::about
