#include "core/storage/PreferenceFile.h"

#include "core/storage/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tallyvane::storage {

const proto::Value* PreferenceSnapshot::find(const std::string& key,
                                             proto::Value::ValueNameCase expected) const {
    auto entry = m_map.preferences().find(key);
    if (entry == m_map.preferences().end()) return nullptr;
    if (entry->second.valueName_case() != expected)
        throw PreferenceFileError("Preference '" + key + "' holds a value of another type");
    return &entry->second;
}

std::optional<std::string> PreferenceSnapshot::getString(const std::string& key) const {
    if (auto* value = find(key, proto::Value::kString)) return value->string();
    return std::nullopt;
}

std::optional<std::int64_t> PreferenceSnapshot::getLong(const std::string& key) const {
    if (auto* value = find(key, proto::Value::kLong)) return value->long_();
    return std::nullopt;
}

std::optional<std::int32_t> PreferenceSnapshot::getInt(const std::string& key) const {
    if (auto* value = find(key, proto::Value::kInteger)) return value->integer();
    return std::nullopt;
}

std::optional<bool> PreferenceSnapshot::getBool(const std::string& key) const {
    if (auto* value = find(key, proto::Value::kBoolean)) return value->boolean();
    return std::nullopt;
}

std::optional<std::vector<std::string>> PreferenceSnapshot::getStringSet(const std::string& key) const {
    if (auto* value = find(key, proto::Value::kStringSet))
        return std::vector<std::string>(value->string_set().strings().begin(),
                                        value->string_set().strings().end());
    return std::nullopt;
}

bool PreferenceSnapshot::contains(const std::string& key) const {
    return m_map.preferences().contains(key);
}

void PreferenceSnapshot::setString(const std::string& key, const std::string& value) {
    (*m_map.mutable_preferences())[key].set_string(value);
}

void PreferenceSnapshot::setLong(const std::string& key, std::int64_t value) {
    (*m_map.mutable_preferences())[key].set_long_(value);
}

void PreferenceSnapshot::setInt(const std::string& key, std::int32_t value) {
    (*m_map.mutable_preferences())[key].set_integer(value);
}

void PreferenceSnapshot::setBool(const std::string& key, bool value) {
    (*m_map.mutable_preferences())[key].set_boolean(value);
}

void PreferenceSnapshot::setStringSet(const std::string& key, const std::vector<std::string>& value) {
    auto* strings = (*m_map.mutable_preferences())[key].mutable_string_set()->mutable_strings();
    strings->Clear();
    for (const auto& entry : value) strings->Add(std::string(entry));
}

void PreferenceSnapshot::remove(const std::string& key) {
    m_map.mutable_preferences()->erase(key);
}

PreferenceFile::PreferenceFile(PathProducer producePath) : m_producePath(std::move(producePath)) {}

PreferenceSnapshot PreferenceFile::loadLocked() {
    if (m_committed) return *m_committed;
    if (!m_path) m_path = m_producePath();
    PreferenceSnapshot snapshot;
    std::error_code statusError;
    auto status = std::filesystem::status(*m_path, statusError);
    if (status.type() == std::filesystem::file_type::not_found) {
        m_committed = snapshot;
        return snapshot;
    }
    std::ifstream in(*m_path, std::ios::binary);
    if (statusError || !in)
        throw PreferenceFileError("Cannot read " + m_path->string() + ": " + std::strerror(errno));
    std::stringstream content;
    content << in.rdbuf();
    if (in.bad()) throw PreferenceFileError("Cannot read " + m_path->string());
    if (!snapshot.map().ParseFromString(content.str()))
        throw PreferenceFileError("Unable to parse preferences proto in " + m_path->string());
    m_committed = snapshot;
    return snapshot;
}

PreferenceSnapshot PreferenceFile::read() {
    std::lock_guard lock(m_mutex);
    return loadLocked();
}

void PreferenceFile::edit(const std::function<void(PreferenceSnapshot&)>& transaction) {
    std::lock_guard lock(m_mutex);
    PreferenceSnapshot next = loadLocked();
    transaction(next);
    std::string bytes;
    if (!next.map().SerializeToString(&bytes)) throw PreferenceFileError("Cannot encode the preferences");
    writeFileAtomically(*m_path, bytes);
    m_committed = std::move(next);
}

}  // namespace tallyvane::storage
