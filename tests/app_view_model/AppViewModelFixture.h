#pragma once
// The root view model wired to the upkeep services over in-memory collaborators (see UpkeepFixture), with
// the process flags of its own. The test drives it: act, settle(), advance the clock, assert.

#include "core/views/app/AppViewModel.h"
#include "tests/upkeep/UpkeepFixture.h"

#include <memory>

namespace tallyvane::views::app::testing {

using namespace ::tallyvane::upkeep::testing;  // NOLINT: the shared fakes and helpers

class AppViewModelFixture : public UpkeepFixture {
public:
    AppViewModelFlags flags;
    config::Platform platform = config::Platform::Linux;
    AppViewModelOptions options;
    std::unique_ptr<AppViewModel> viewModel;

    AppViewModelFixture() { reconnectFlag = &flags.zorvAllowClientToReconnectToServer; }

    ~AppViewModelFixture() {
        viewModel.reset();
        settle();
    }

    AppViewModel::Upkeep upkeep() {
        return {.robotLink = robotLink(),
                .linkEvents = linkEvents(),
                .pushToken = pushToken(),
                .remoteConfig = remoteConfigRefresher(),
                .printService = printService(),
                .organizations = organizations()};
    }

    void create() {
        viewModel = std::make_unique<AppViewModel>(upkeep(), utilityService, appState, flags,
                                                   io.get_executor(), clock, platform, options);
        settle();
    }

    void resume() {
        viewModel->onResume();
        settle();
    }
    void pause() {
        viewModel->onPause();
        settle();
    }
};

}  // namespace tallyvane::views::app::testing
