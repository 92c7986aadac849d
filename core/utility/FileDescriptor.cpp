/*
 * Closes or replaces the owned POSIX descriptor, with -1 standing for none.
 */
#include "core/utility/FileDescriptor.h"

#include <unistd.h>

namespace tallyvane::utility {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
}

void FileDescriptor::reset(int fd) noexcept {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
}

bool FileDescriptor::close() noexcept {
    if (m_fd < 0) return false;
    // m_fd becomes -1 before the close, so a failed close is not repeated on destruction.
    return ::close(std::exchange(m_fd, -1)) == 0;
}

}  // namespace tallyvane::utility
