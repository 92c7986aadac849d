#pragma once
// Keeps the app's own folders and files private to the user: made 0700 and 0600, and an existing one that
// others may read or write is narrowed to that, with a WARNING line, before it is used. Blocks on file I/O;
// safe from any thread.

#include <filesystem>

namespace tallyvane::utility {

inline constexpr unsigned kPrivateFolderMode = 0700;
inline constexpr unsigned kPrivateFileMode = 0600;

// Makes `folder` (and missing parents, with the usual modes) with mode 0700, or narrows an existing one.
// Throws std::system_error naming the folder when it cannot be made or narrowed.
void makePrivateFolder(const std::filesystem::path& folder);

// Narrows an existing file (or folder: 0700) that others may read or write. Nothing at the path is fine. A
// shared folder (sticky, like /tmp) or one of another user is left as it is, with a WARNING line. Throws
// std::system_error naming the path when it cannot be narrowed.
void narrowToPrivate(const std::filesystem::path& path);

// The same for a file already open as `fd` (no race with a rename); `path` names it in the messages.
void narrowToPrivate(int fd, const std::filesystem::path& path);

}  // namespace tallyvane::utility
