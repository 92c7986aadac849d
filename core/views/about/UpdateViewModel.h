#pragma once
// Asks whether a newer version of the app is published: once silently when created, and with a dialog for
// the answer on each checkForUpdate(). The lookup blocks, so it runs on the I/O executor; the state is
// changed on the main executor. Checks do not wait for each other: each applies its own answer.

#include "core/platform/ButtonActions.h"
#include "core/resources/IStringTable.h"
#include "core/utility/MainExecutor.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/about/UpdateState.h"

#include <functional>
#include <memory>
#include <stop_token>

namespace tallyvane::views::about {

class UpdateViewModel final : public ViewModelWithState<UpdateState> {
public:
    // True when a newer version is published; throws when the lookup fails. Stops early when asked.
    using UpdateLookup = std::function<bool(std::stop_token)>;

    // The table and the actions outlive the view model.
    UpdateViewModel(UpdateLookup lookup, const resources::IStringTable& strings,
                    platform::ButtonActions& buttonActions, utility::Executor io, utility::MainExecutor main);
    ~UpdateViewModel() override;

    void onDestroy() override;

    // Starts a check whose answer opens a dialog; returns at once.
    void checkForUpdate();
    // Closes the three dialogs; the last answer stays.
    void onDismiss();
    // Opens the app's page in the App Store. The about page's update actions open the web site's downloads
    // page instead, so no control calls this.
    void openAppPlayStore();

private:
    using Alive = std::weak_ptr<const bool>;

    utility::Awaitable<void> check(bool withAlerts, Alive alive);

    UpdateLookup m_lookup;
    const resources::IStringTable& m_strings;
    platform::ButtonActions& m_buttonActions;
    utility::Executor m_io;
    // Stops a lookup still in flight when the view model goes.
    std::stop_source m_stop;
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

}  // namespace tallyvane::views::about
