/*
 * Serves text settings from two maps guarded by one mutex: values activated from a local JSON
 * file, and defaults set by the caller. fetchAndActivate reads and decodes the file without
 * holding the lock, then replaces the active map under it. getString looks in the active map first
 * and falls back to the defaults, so it also works before a fetch.
 */
#include "platform/linux/LocalRemoteConfig.h"

#include "core/utility/Json.h"
#include "core/utility/Log.h"
#include "platform/linux/AppDirectories.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tallyvane::platform::linux {

LocalRemoteConfig::LocalRemoteConfig(std::filesystem::path file) : m_file(std::move(file)) {}

std::filesystem::path LocalRemoteConfig::defaultFile() {
    // A variable that is set but empty counts as unset.
    if (const char* file = std::getenv("TALLYVANE_REMOTE_CONFIG_FILE"); file && *file) return file;
    return dataDirectory() / "remote-config.json";
}

void LocalRemoteConfig::setDefaults(const std::vector<std::pair<std::string, std::string>>& defaults) {
    std::lock_guard lock(m_mutex);
    // Each call replaces the earlier defaults whole; if a key is repeated in the list, its last
    // value wins.
    m_defaults.clear();
    for (const auto& [key, value] : defaults) m_defaults.insert_or_assign(key, value);
}

void LocalRemoteConfig::fetchAndActivate() {
    // A fresh installation has no file yet; that is the normal state, not a failure.
    std::error_code statusError;
    // Only a file that does not exist takes this path; another status failure goes on to the open
    // below, which throws if it fails too.
    if (std::filesystem::status(m_file, statusError).type() == std::filesystem::file_type::not_found) {
        utility::Log::i("no local remote configuration at " + m_file.string() + "; using defaults");
        std::lock_guard lock(m_mutex);
        m_active.clear();
        return;
    }
    std::ifstream in(m_file, std::ios::binary);
    if (!in) throw std::runtime_error("No remote configuration at " + m_file.string());
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("Cannot read the remote configuration " + m_file.string());
    std::map<std::string, std::string> values;
    try {
        // Decoding fills a local map, so a throw here leaves m_active as it was.
        values = utility::jsonConfig.decode<std::map<std::string, std::string>>(text);
    } catch (const utility::JsonDecodingException& error) {
        throw std::runtime_error("The remote configuration " + m_file.string() +
                                 " is not usable: " + error.what());
    }
    std::lock_guard lock(m_mutex);
    m_active.clear();
    for (auto& [key, value] : values) m_active.insert_or_assign(key, std::move(value));
}

std::string LocalRemoteConfig::getString(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    // An active value wins even when it is empty; only a key missing from m_active reaches the
    // defaults.
    if (auto found = m_active.find(key); found != m_active.end()) return found->second;
    if (auto found = m_defaults.find(key); found != m_defaults.end()) return found->second;
    return {};
}

}  // namespace tallyvane::platform::linux
