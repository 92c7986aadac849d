/*
 * Puts the content into a new temporary file in the target's own folder, flushes, closes and
 * renames it over the target, then flushes the folder. FileDescriptor closes whatever is still
 * open when an error is thrown.
 */
#include "core/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <system_error>

namespace tallyvane::storage {

namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closing can report a late write error, so it is checked rather than left to the destructor.
    bool close() {
        int fd = m_fd;
        // Given up before closing, so the destructor cannot close the same number again.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

}  // namespace

void writeFileAtomically(const std::filesystem::path& path, std::string_view content, int mode) {
    // A rename works only within one file system, hence the shared folder: "a/b.pb" gets
    // "a/.b.pb.XXXXXX", whose X's mkstemp replaces in place.
    std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Appended piecewise: g++ 12 misreads a chain of string additions here as an overlapping copy in -O3.
    std::string name = ".";
    name += path.filename().string();
    name += ".XXXXXX";
    std::string temporary = (folder / name).string();
    FileDescriptor file(::mkstemp(temporary.data()));
    if (file.get() < 0) fail("cannot create a temporary file for", path);
    bool written = ::fchmod(file.get(), static_cast<mode_t>(mode)) == 0;
    // A write may take only a part: after 4 of 10 bytes the next one starts at offset 4. Empty
    // content skips the loop.
    for (std::size_t offset = 0; written && offset < content.size();) {
        ssize_t count = ::write(file.get(), content.data() + offset, content.size() - offset);
        if (count < 0 && errno == EINTR) continue;
        written = count > 0;
        if (written) offset += static_cast<std::size_t>(count);
    }
    written = written && ::fsync(file.get()) == 0;
    // close() stands first so that it runs even after a failed write.
    written = file.close() && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        // Saved because unlink may change errno, which fail() reads.
        int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        fail("cannot write", path);
    }
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (directory.get() < 0 || ::fsync(directory.get()) != 0) fail("cannot flush the folder of", path);
}

}  // namespace tallyvane::storage
