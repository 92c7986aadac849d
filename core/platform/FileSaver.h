#pragma once
// Saves downloaded bytes as a file in the Downloads folder under the data folder. Saves are serialised
// (one at a time, process-wide for this object) and block the caller for the length of the write, so
// callers run them on an I/O worker.

#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tallyvane::platform {

class FileSaver {
public:
    explicit FileSaver(std::filesystem::path dataDirectory);

    // The full path of the saved file, or nullopt when it could not be saved. filename must be a plain
    // name: one with "/", a NUL, or that is "." or "..", is refused. An existing file of the same name is
    // replaced whole; a half-written file never appears at the path. mimeType is not used here: the
    // extension of filename carries the type.
    std::optional<std::string> saveFile(std::span<const unsigned char> bytes, std::string_view filename,
                                        std::string_view mimeType);

    std::filesystem::path downloadsFolder() const { return m_dataDirectory / "Downloads"; }

private:
    std::filesystem::path m_dataDirectory;
    std::mutex m_mutex;
};

}  // namespace tallyvane::platform
