#include "core/platform/FileSaver.h"

#include "core/utility/Log.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace tallyvane::platform {

using utility::Log;

namespace {

void checkPlainName(std::string_view filename) {
    if (filename.empty() || filename == "." || filename == ".." ||
        filename.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        throw std::invalid_argument("\"" + std::string(filename) + "\" is not a plain file name");
}

// Writes to a private temporary file beside the target, then renames it over the target.
bool writeAtomically(const std::filesystem::path& target, std::span<const unsigned char> bytes) {
    std::string name = target.filename().string();
    name.insert(0, 1, '.');
    name.append(".XXXXXX");
    std::string temporary = (target.parent_path() / name).string();
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    const unsigned char* data = bytes.data();
    std::size_t left = bytes.size();
    while (ok && left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
            ok = false;
        else {
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace

FileSaver::FileSaver(std::filesystem::path dataDirectory) : m_dataDirectory(std::move(dataDirectory)) {}

std::optional<std::string> FileSaver::saveFile(std::span<const unsigned char> bytes,
                                               std::string_view filename, std::string_view /*mimeType*/) {
    std::lock_guard lock(m_mutex);
    try {
        checkPlainName(filename);
        const std::filesystem::path folder = downloadsFolder();
        std::error_code ignored;  // a folder that cannot be made shows up as a failed write
        if (!std::filesystem::exists(folder, ignored)) std::filesystem::create_directories(folder, ignored);

        const std::filesystem::path path = folder / std::filesystem::path(std::string(filename));
        if (!writeAtomically(path, bytes)) return std::nullopt;
        Log::i("File saved successfully to: " + path.string());
        return path.string();
    } catch (const std::exception& error) {
        Log::e(std::string("Error saving file: ") + error.what());
        return std::nullopt;
    }
}

}  // namespace tallyvane::platform
