#pragma once
// The seam to the desktop's URL handling (on Linux, xdg-open: platform/linux/XdgUrlOpener). Called on the UI
// thread.

#include <string>

namespace tallyvane::platform {

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // Whether the desktop has a handler for this URL.
    virtual bool canOpenUrl(const std::string& url) const = 0;
    // Hands the URL to the desktop; the outcome is not reported.
    virtual void openUrl(const std::string& url) = 0;
};

}  // namespace tallyvane::platform
