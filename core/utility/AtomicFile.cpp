/*
 * Writes new content under a random hidden name beside the target, then swaps it in with a rename.
 * The writer and the cleanup build that name from one shared prefix helper, so the cleanup
 * recognises what the writer leaves behind. System call failures in the writer become exceptions
 * built from errno, while the cleanup skips what it cannot delete and just counts successes.
 */
#include "core/utility/AtomicFile.h"

#include "core/utility/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <system_error>

namespace tallyvane::utility {

namespace {

// Reads errno, so call it before anything else can overwrite the failed call's code.
[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// A bare name such as "a.txt" has an empty parent path, which cannot be opened as a folder; "."
// can.
std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// mkstemp fills its six places from letters and digits.
bool isTemporaryOf(const std::string& candidate, const std::string& prefix) {
    // The exact length keeps similarly named files apart: for "a.txt" the prefix ".a.txt." has 7
    // characters, so only 13-character names match, and ".a.txt.old.Ab12Cd", which belongs to
    // "a.txt.old", does not.
    if (candidate.size() != prefix.size() + 6 || candidate.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < candidate.size(); ++i) {
        const char c = candidate[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

std::string temporaryPrefix(const std::filesystem::path& path) {
    // Appended piecewise: g++ 12 misreads a chain of string additions here as an overlapping copy in -O3.
    std::string name = ".";
    name += path.filename().string();
    name += ".";
    return name;
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& path, std::string_view content, int mode) {
    const std::filesystem::path folder = folderOf(path);
    std::string name = temporaryPrefix(path);
    name += "XXXXXX";
    std::string temporary = (folder / name).string();
    // mkostemp replaces the X's in place, so from here on `temporary` holds the real name for the
    // rename and the unlink.
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.valid()) fail("cannot create a temporary file for", path);
    bool written = ::fchmod(file.get(), static_cast<mode_t>(mode)) == 0;
    // write() may take only part of the data, so the loop resumes at `offset`. An interrupted call
    // is retried, and a count of zero ends the loop as a failure.
    for (std::size_t offset = 0; written && offset < content.size();) {
        ssize_t count = ::write(file.get(), content.data() + offset, content.size() - offset);
        if (count < 0 && errno == EINTR) continue;
        written = count > 0;
        if (written) offset += static_cast<std::size_t>(count);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete content.
    written = written && ::fsync(file.get()) == 0;
    // close() stands on the left so that it runs after a failed write too.
    written = file.close() && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        // unlink may change errno, which fail() still has to report.
        int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        fail("cannot write", path);
    }
    // The rename is a change to the folder, so it survives a crash for certain only once the
    // folder is flushed.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.valid() || ::fsync(directory.get()) != 0) fail("cannot flush the folder of", path);
}

int removeStaleTemporaries(const std::filesystem::path& path) {
    const std::string prefix = temporaryPrefix(path);
    std::error_code error;
    std::filesystem::directory_iterator entries(folderOf(path), error);
    int removed = 0;
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& candidate = entries->path();
        std::error_code typeError;
        // symlink_status does not follow links, so a symbolic link with a matching name is left
        // alone.
        if (!isTemporaryOf(candidate.filename().string(), prefix) ||
            !std::filesystem::is_regular_file(std::filesystem::symlink_status(candidate, typeError)))
            continue;
        if (::unlink(candidate.c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace tallyvane::utility
