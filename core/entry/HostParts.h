#pragma once
// What only the host program can build for the core: the platform's remote configuration and push-token
// source (made once, with the process's objects), where the data folder is, and the composition root's
// platform makers. The core links none of the platform's code; the host hands it these.

#include "core/di/CompositionRoot.h"
#include "core/remote/IPushTokenProvider.h"
#include "core/remote/IRemoteConfig.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace tallyvane::entry {

struct HostParts {
    std::function<std::unique_ptr<remote::IRemoteConfig>()> remoteConfig;
    std::function<std::unique_ptr<remote::IPushTokenProvider>()> pushTokens;
    // Asked when the preference file and the database are first opened; throws when it cannot be known.
    std::function<std::filesystem::path()> dataFolder;
    di::CompositionRoot::PlatformParts platform;
};

}  // namespace tallyvane::entry
