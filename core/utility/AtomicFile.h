#pragma once
// Replaces a file's content as one step: a temporary file beside it is written and flushed to disk, renamed
// over the old file, and the folder is flushed, so a crash leaves either the old or the new content whole.
// Blocks on file I/O; safe from any thread for distinct paths.

#include <filesystem>
#include <string_view>

namespace tallyvane::utility {

// Throws std::system_error naming the path; the old file is untouched on any failure.
void writeFileAtomically(const std::filesystem::path& path, std::string_view content, int mode = 0600);

// Deletes the temporaries that writes to `path` left behind when their process was killed mid-way
// (".NAME.XXXXXX" beside it). Only for a file that no other process writes at the same time. Returns how
// many were deleted; a folder that cannot be listed deletes none.
int removeStaleTemporaries(const std::filesystem::path& path);

}  // namespace tallyvane::utility
