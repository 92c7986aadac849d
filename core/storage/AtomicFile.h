#pragma once
// Replaces a file's content as one step: a temporary file beside it is written and flushed to disk, renamed
// over the old file, and the folder is flushed, so a crash leaves either the old or the new content whole.

#include <filesystem>
#include <string_view>

namespace tallyvane::storage {

// Throws std::system_error naming the path; the old file is untouched on any failure.
void writeFileAtomically(const std::filesystem::path& path, std::string_view content, int mode = 0600);

}  // namespace tallyvane::storage
