#pragma once
// Remote configuration on Linux, with no network: a fetch reads a local JSON object of text values (the
// operator's file) and activates it. Safe from any thread.

#include "core/remote/IRemoteConfig.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace tallyvane::platform::linux {

class LocalRemoteConfig : public remote::IRemoteConfig {
public:
    explicit LocalRemoteConfig(std::filesystem::path file);

    // TALLYVANE_REMOTE_CONFIG_FILE, else remote-config.json in the data folder.
    static std::filesystem::path defaultFile();

    void setDefaults(const std::vector<std::pair<std::string, std::string>>& defaults) override;
    // A missing file activates nothing, so the defaults apply (logged at INFO). Throws std::runtime_error
    // when the file is unreadable or not an object of texts; the last activated values stay then.
    void fetchAndActivate() override;
    std::string getString(std::string_view key) const override;

private:
    std::filesystem::path m_file;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string, std::less<>> m_defaults;
    std::map<std::string, std::string, std::less<>> m_active;
};

}  // namespace tallyvane::platform::linux
