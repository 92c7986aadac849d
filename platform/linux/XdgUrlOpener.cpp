/*
 * Checks a link, then starts the configured launcher with it through the I/O executor; failures
 * end in the log, not with the caller.
 */
#include "platform/linux/XdgUrlOpener.h"

#include "core/platform/ButtonActions.h"
#include "core/utility/Log.h"
#include "platform/linux/DetachedLaunch.h"

#include <cstring>

namespace tallyvane::platform::linux {

using utility::Log;

XdgUrlOpener::XdgUrlOpener(utility::Executor io, Options options)
    : m_io(std::move(io)), m_options(std::move(options)) {}

XdgUrlOpener::XdgUrlOpener(utility::Executor io) : XdgUrlOpener(std::move(io), Options{}) {}

bool XdgUrlOpener::canOpenUrl(const std::string& url) const {
    return isOpenableWebLink(url) && isProgramOnPath(m_options.program);
}

void XdgUrlOpener::openUrl(const std::string& url) {
    // Checked here as well, because openUrl() may be called without canOpenUrl() before it.
    if (!isOpenableWebLink(url)) {
        Log::w("Not an http or https link; it is not opened");
        return;
    }
    // The result is read as an errno value, 0 meaning started.
    if (const int error = launchDetached(m_io, m_options.program, {url}); error != 0)
        Log::e("Cannot start " + m_options.program + " to open a link: " + std::strerror(error));
}

}  // namespace tallyvane::platform::linux
