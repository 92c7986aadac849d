#include "platform/linux/DevVideoCameraPermission.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tallyvane::platform::linux {

int DevVideoCameraPermission::openAndClose(const std::filesystem::path& device) {
    // Non-blocking: a device busy with another program must not hold up the caller.
    const int fd = ::open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

DevVideoCameraPermission::DevVideoCameraPermission(Options options, Opener opener)
    : m_options(std::move(options)), m_opener(std::move(opener)) {}

bool DevVideoCameraPermission::isCameraPermissionGranted() const {
    bool refused = false;
    std::error_code error;
    // An unreadable folder reads as no camera at all.
    for (std::filesystem::directory_iterator entry(m_options.deviceFolder, error), end;
         !error && entry != end; entry.increment(error)) {
        if (!entry->path().filename().string().starts_with("video")) continue;
        const int opened = m_opener(entry->path());
        if (opened == 0) return true;
        // Another failure (busy, gone) is no refusal of the permission.
        if (opened == EACCES) refused = true;
    }
    return !refused;
}

}  // namespace tallyvane::platform::linux
