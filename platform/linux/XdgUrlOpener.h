#pragma once
// Opens web links on the Linux desktop with xdg-open, started directly (no shell) with the URL as its one
// argument, in a session of its own so the browser it starts outlives nothing of ours. The ended launcher is
// reaped on the I/O executor. Only http and https links are handed over. Safe from any thread.

#include "core/platform/IUrlOpener.h"
#include "core/utility/Awaitable.h"

#include <string>

namespace tallyvane::platform::linux {

class XdgUrlOpener final : public platform::IUrlOpener {
public:
    struct Options {
        // Looked up in PATH when it holds no "/".
        std::string program = "xdg-open";
    };

    XdgUrlOpener(utility::Executor io, Options options);
    explicit XdgUrlOpener(utility::Executor io);

    // True for an http or https link when the launcher can be found.
    bool canOpenUrl(const std::string& url) const override;
    // A link that is not http or https, or a launcher that cannot be started, is logged and dropped.
    void openUrl(const std::string& url) override;

private:
    utility::Executor m_io;
    Options m_options;
};

}  // namespace tallyvane::platform::linux
