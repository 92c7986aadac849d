/*
 * Fills the about page's state once, during construction, and passes the downloads link to the
 * button actions; it also ends the update view model it holds together with itself.
 */
#include "core/views/about/AboutViewModel.h"

#include <utility>

namespace tallyvane::views::about {

AboutViewModel::AboutViewModel(std::string version, std::shared_ptr<UpdateViewModel> update,
                               platform::ButtonActions& buttonActions, std::string webBaseAddress,
                               utility::MainExecutor main)
    : ViewModelWithState(std::move(main)),
      m_update(std::move(update)),
      m_buttonActions(buttonActions),
      m_webBaseAddress(std::move(webBaseAddress)) {
    onCreate();
    // Checks the same link that openDownloadsLink() opens; it needs m_webBaseAddress, which the
    // initializer list has already set.
    const bool offersDownloads = m_buttonActions.canOpenLink(downloadsLink());
    updateState([&version, offersDownloads](AboutState& state) {
        state.version = std::move(version);
        state.offersDownloads = offersDownloads;
    });
}

// Reached through clear(). m_update is used without a null test, so the constructor must be given
// a real view model.
void AboutViewModel::onDestroy() {
    ViewModelWithState::onDestroy();
    m_update->clear();
}

void AboutViewModel::openDownloadsLink() {
    m_buttonActions.openLink(downloadsLink());
}

std::string AboutViewModel::downloadsLink() const {
    return platform::webLink(m_webBaseAddress, "/downloads");
}

}  // namespace tallyvane::views::about
