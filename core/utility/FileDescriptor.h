#pragma once
// Owns one POSIX file descriptor and closes it when it goes. Move-only; not synchronised.

#include <utility>

namespace tallyvane::utility {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) noexcept : m_fd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const noexcept { return m_fd; }
    bool valid() const noexcept { return m_fd >= 0; }
    int release() noexcept { return std::exchange(m_fd, -1); }
    // Closes the descriptor, if any, ignoring the outcome.
    void reset(int fd = -1) noexcept;
    // Closing can report a late write error, so a writer checks it rather than leaving it to the destructor.
    // False when the close failed (errno tells) or there was nothing to close.
    bool close() noexcept;

private:
    int m_fd;
};

}  // namespace tallyvane::utility
