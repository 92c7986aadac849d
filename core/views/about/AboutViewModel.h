#pragma once
// The view model of the about page: the version text, read once, and the update check it hosts (its own view
// model, cleared with this one). Lives on the main executor.

#include "core/platform/ButtonActions.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/about/AboutState.h"
#include "core/views/about/UpdateViewModel.h"

#include <memory>
#include <string>

namespace tallyvane::views::about {

class AboutViewModel final : public ViewModelWithState<AboutState> {
public:
    // `version` is the app's version text; `webBaseAddress` the web site the downloads page is under.
    // The actions outlive the view model.
    AboutViewModel(std::string version, std::shared_ptr<UpdateViewModel> update,
                   platform::ButtonActions& buttonActions, std::string webBaseAddress,
                   utility::MainExecutor main);

    void onDestroy() override;

    UpdateViewModel& update() const { return *m_update; }
    std::shared_ptr<UpdateViewModel> sharedUpdate() const { return m_update; }

    // The web site's downloads page, where a desktop build is fetched. Offered (offersDownloads) only for an
    // address the desktop can open: without a web base address there is none.
    void openDownloadsLink();

private:
    std::string downloadsLink() const;

    std::shared_ptr<UpdateViewModel> m_update;
    platform::ButtonActions& m_buttonActions;
    std::string m_webBaseAddress;
};

}  // namespace tallyvane::views::about
