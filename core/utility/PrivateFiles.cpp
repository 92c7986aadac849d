/*
 * Brings files and folders down to owner-only modes. Both forms of narrowToPrivate() read the
 * target's status, let needsNarrowing() decide and apply the mode from privateModeOf(), one by
 * name and the other through the open descriptor. To make a folder, makePrivateFolder() creates it
 * with the private mode, or hands one that already exists to narrowToPrivate().
 */
#include "core/utility/PrivateFiles.h"

#include "core/utility/Log.h"

#include <fmt/format.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace tallyvane::utility {

namespace {

// The error number is passed in, so building the text here cannot change the code that is thrown.
[[noreturn]] void fail(int error, const std::string& what, const std::filesystem::path& path) {
    throw std::system_error(error, std::generic_category(), what + " " + path.string());
}

// Whether `info` needs narrowing: false for what is private already and for what is not ours to narrow.
bool needsNarrowing(const struct stat& info, const std::filesystem::path& path) {
    // Links, sockets, devices and the like are left alone; a link seen by lstat ends here.
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return false;
    // The mask keeps the group and other bits, execute included: 0640 leaves 040 and goes on, 0700
    // leaves 0 and is private already.
    if ((info.st_mode & 077) == 0) return false;
    // Ownership is checked for folders only. For another user's regular file the chmod is
    // attempted, and a refusal is thrown.
    if (S_ISDIR(info.st_mode) && ((info.st_mode & S_ISVTX) != 0 || info.st_uid != ::geteuid())) {
        Log::w(
            fmt::format("{} is a folder shared with other users; its mode is left as it is", path.string()));
        return false;
    }
    return true;
}

// The result replaces the whole mode instead of just clearing the shared bits: a file at 0755 ends
// at 0600, so its owner loses execute too, and a folder at 0550 becomes 0700.
mode_t privateModeOf(const struct stat& info, const std::filesystem::path& path) {
    const mode_t wanted = S_ISDIR(info.st_mode) ? kPrivateFolderMode : kPrivateFileMode;
    Log::w(fmt::format("{} was open to other users (mode {:04o}); narrowing it to {:04o}", path.string(),
                       static_cast<unsigned>(info.st_mode & 07777), static_cast<unsigned>(wanted)));
    return wanted;
}

}  // namespace

void narrowToPrivate(const std::filesystem::path& path) {
    // lstat: a link is not followed, so a planted link cannot redirect the change to another file.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return;
        fail(errno, "Cannot inspect", path);
    }
    if (!needsNarrowing(info, path)) return;
    if (::chmod(path.c_str(), privateModeOf(info, path)) != 0) fail(errno, "Cannot narrow the mode of", path);
}

void narrowToPrivate(int fd, const std::filesystem::path& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) fail(errno, "Cannot inspect", path);
    if (!needsNarrowing(info, path)) return;
    if (::fchmod(fd, privateModeOf(info, path)) != 0) fail(errno, "Cannot narrow the mode of", path);
}

void makePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // A bare relative name has no parent to make, and `error` then stays clear.
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
    if (error) fail(error.value(), "Cannot create the folder", folder.parent_path());
    // mkdir itself tells whether the folder is new, so there is no separate existence check that
    // could be out of date by the time it is made.
    if (::mkdir(folder.c_str(), kPrivateFolderMode) == 0) {
        // The process's umask may have taken bits the folder needs for its owner.
        if (::chmod(folder.c_str(), kPrivateFolderMode) != 0) fail(errno, "Cannot set the mode of", folder);
        return;
    }
    if (errno != EEXIST) fail(errno, "Cannot create the folder", folder);
    narrowToPrivate(folder);
}

}  // namespace tallyvane::utility
