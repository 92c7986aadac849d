#pragma once
// The seam to the app's permission to use the camera (on Linux, whether the video devices can be opened:
// platform/linux/DevVideoCameraPermission). A quick synchronous check, made on the main executor.

namespace tallyvane::platform {

class ICameraPermission {
public:
    virtual ~ICameraPermission() = default;
    virtual bool isCameraPermissionGranted() const = 0;
};

}  // namespace tallyvane::platform
