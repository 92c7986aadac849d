/*
 * Ties a folder's life to one object: the constructor makes it under a name not yet in use, and
 * the destructor deletes it.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end of the test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tallyvane::resources::testing {

class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tallyvane-resources-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        m_path = pattern;
    }
    ~TempFolder() {
        // With an error code, remove_all reports a failure here instead of throwing from a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    std::filesystem::path write(const std::filesystem::path& relative, std::string_view content) const {
        const auto file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        return file;
    }

private:
    std::filesystem::path m_path;
};

}  // namespace tallyvane::resources::testing
