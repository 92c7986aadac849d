#pragma once
// A real information file in a fresh temporary folder, removed when the test ends.

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace tallyvane::config {

class InfoFile {
public:
    explicit InfoFile(const std::string& content) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tallyvane-info-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        m_path = m_folder / "tallyvane-info.json";
        std::ofstream(m_path) << content;
    }
    ~InfoFile() { std::filesystem::remove_all(m_folder); }
    InfoFile(const InfoFile&) = delete;
    InfoFile& operator=(const InfoFile&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
};

// A complete file with the given "ENV" and version keys.
inline std::string completeInfo(const std::string& env, const std::string& versionKeys) {
    return R"({"ENV": ")" + env +
           R"(", "USER_SENTRY_DSN": "https://sentry.invalid/1", "POSTHOG_KEY": "phc_test",
"GRPC_HOST_DEV": "dev.invalid:443", "GRPC_HOST_PROD": "prod.invalid:443",
"AI_PHONE_LINK_DEV": "https://dev.invalid/", "AI_PHONE_LINK_PROD": "https://prod.invalid/")" +
           (versionKeys.empty() ? "" : ", " + versionKeys) + "}";
}

}  // namespace tallyvane::config
