/*
 * Writes a download into the Downloads folder under a name checked first, so that the file cannot
 * land in another folder. Every standard exception on the way ends as a log line and nullopt.
 */
#include "core/platform/FileSaver.h"

#include "core/utility/AtomicFile.h"
#include "core/utility/Log.h"

#include <stdexcept>

namespace tallyvane::platform {

using utility::Log;

namespace {

// Throws instead of returning a flag; saveFile's catch turns that into nullopt.
void checkPlainName(std::string_view filename) {
    // The explicit length 2 keeps the NUL in the search set; a plain literal would end before it.
    if (filename.empty() || filename == "." || filename == ".." ||
        filename.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        throw std::invalid_argument("\"" + std::string(filename) + "\" is not a plain file name");
}

}  // namespace

FileSaver::FileSaver(std::filesystem::path dataDirectory) : m_dataDirectory(std::move(dataDirectory)) {}

std::optional<std::string> FileSaver::saveFile(std::span<const unsigned char> bytes,
                                               std::string_view filename, std::string_view /*mimeType*/) {
    std::lock_guard lock(m_mutex);
    try {
        // Must stay ahead of the path join below, where a name such as "../x" would lead out of
        // the folder.
        checkPlainName(filename);
        const std::filesystem::path folder = downloadsFolder();
        std::error_code ignored;  // a folder that cannot be made shows up as a failed write
        if (!std::filesystem::exists(folder, ignored)) std::filesystem::create_directories(folder, ignored);

        const std::filesystem::path path = folder / std::filesystem::path(std::string(filename));
        utility::writeFileAtomically(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        Log::i("File saved successfully to: " + path.string());
        return path.string();
    } catch (const std::exception& error) {
        Log::e(std::string("Error saving file: ") + error.what());
        return std::nullopt;
    }
}

}  // namespace tallyvane::platform
