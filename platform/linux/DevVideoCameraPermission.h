#pragma once
// The camera permission on Linux: the desktop never asks the user, so the only refusal is the device files'
// own. Granted unless a video device (video* in the device folder) exists and opening it fails with
// "permission denied" while no other one opens; with no camera at all it counts as granted, so the scanner
// opens and offers manual entry. Called on the main executor; opening a device file returns at once.

#include "core/platform/ICameraPermission.h"

#include <filesystem>
#include <functional>

namespace tallyvane::platform::linux {

struct DevVideoCameraPermissionOptions {
    std::filesystem::path deviceFolder = "/dev";
};

class DevVideoCameraPermission final : public platform::ICameraPermission {
public:
    using Options = DevVideoCameraPermissionOptions;
    // Opens the device and closes it again: 0 on success, otherwise the errno value.
    using Opener = std::function<int(const std::filesystem::path& device)>;

    static int openAndClose(const std::filesystem::path& device);

    explicit DevVideoCameraPermission(Options options = {}, Opener opener = &openAndClose);

    bool isCameraPermissionGranted() const override;

private:
    const Options m_options;
    const Opener m_opener;
};

}  // namespace tallyvane::platform::linux
