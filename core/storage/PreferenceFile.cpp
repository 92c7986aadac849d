#include "core/storage/PreferenceFile.h"

#include "core/utility/AtomicFile.h"
#include "core/utility/FileDescriptor.h"
#include "core/utility/Log.h"

#include "preferences.pb.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace tallyvane::storage {

namespace {

const char* typeName(proto::Value::ValueNameCase type) {
    switch (type) {
        case proto::Value::kBoolean:
            return "a boolean";
        case proto::Value::kFloat:
            return "a float";
        case proto::Value::kInteger:
            return "an integer";
        case proto::Value::kLong:
            return "a long";
        case proto::Value::kString:
            return "a string";
        case proto::Value::kStringSet:
            return "a string set";
        case proto::Value::kDouble:
            return "a double";
        case proto::Value::kBytes:
            return "bytes";
        case proto::Value::VALUENAME_NOT_SET:
            break;
    }
    return "no value";
}

const proto::Value* find(const proto::PreferenceMap& map, const std::string& key,
                         proto::Value::ValueNameCase expected) {
    auto entry = map.preferences().find(key);
    if (entry == map.preferences().end()) return nullptr;
    if (entry->second.valueName_case() != expected)
        throw PreferenceTypeError("Preference '" + key + "' holds a value of another type");
    return &entry->second;
}

// The slot a setter writes; a value of another type there is replaced, and that is worth a line in the log
// (it was unreadable until now).
proto::Value& slot(proto::PreferenceMap& map, const std::string& key, proto::Value::ValueNameCase type) {
    proto::Value& value = (*map.mutable_preferences())[key];
    if (value.valueName_case() != type && value.valueName_case() != proto::Value::VALUENAME_NOT_SET)
        utility::Log::w("Preference '" + key + "' held " + typeName(value.valueName_case()) +
                        "; replacing it with " + typeName(type));
    return value;
}

[[noreturn]] void failToRead(const std::filesystem::path& path, int error) {
    throw PreferenceFileError("Cannot read " + path.string() + ": " + std::strerror(error));
}

// The file's bytes, or nullopt when nothing is at the path. Opened without blocking, so a FIFO planted at
// the path is refused by the type check instead of hanging the first read.
std::optional<std::string> readRegularFile(const std::filesystem::path& path) {
    utility::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        if (errno == ENOENT) return std::nullopt;
        failToRead(path, errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) failToRead(path, errno);
    if (!S_ISREG(info.st_mode))
        throw PreferenceFileError("Cannot read " + path.string() + ": it is not a regular file");
    std::string content;
    std::array<char, 8192> chunk{};
    for (;;) {
        ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            failToRead(path, errno);
        }
        if (got == 0) return content;
        content.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

}  // namespace

PreferenceSnapshot::PreferenceSnapshot() : m_map(std::make_unique<proto::PreferenceMap>()) {}

PreferenceSnapshot::PreferenceSnapshot(const PreferenceSnapshot& other)
    : m_map(std::make_unique<proto::PreferenceMap>(*other.m_map)) {}

// A moved-from snapshot keeps an empty map, so it stays usable.
PreferenceSnapshot::PreferenceSnapshot(PreferenceSnapshot&& other)
    : m_map(std::make_unique<proto::PreferenceMap>()) {
    m_map.swap(other.m_map);
}

PreferenceSnapshot& PreferenceSnapshot::operator=(const PreferenceSnapshot& other) {
    if (this != &other) *m_map = *other.m_map;
    return *this;
}

PreferenceSnapshot& PreferenceSnapshot::operator=(PreferenceSnapshot&& other) noexcept {
    m_map.swap(other.m_map);
    return *this;
}

PreferenceSnapshot::~PreferenceSnapshot() = default;

std::optional<std::string> PreferenceSnapshot::getString(const std::string& key) const {
    if (auto* value = find(*m_map, key, proto::Value::kString)) return value->string();
    return std::nullopt;
}

std::optional<std::int64_t> PreferenceSnapshot::getLong(const std::string& key) const {
    if (auto* value = find(*m_map, key, proto::Value::kLong)) return value->long_();
    return std::nullopt;
}

std::optional<std::int32_t> PreferenceSnapshot::getInt(const std::string& key) const {
    if (auto* value = find(*m_map, key, proto::Value::kInteger)) return value->integer();
    return std::nullopt;
}

std::optional<bool> PreferenceSnapshot::getBool(const std::string& key) const {
    if (auto* value = find(*m_map, key, proto::Value::kBoolean)) return value->boolean();
    return std::nullopt;
}

std::optional<std::vector<std::string>> PreferenceSnapshot::getStringSet(const std::string& key) const {
    if (auto* value = find(*m_map, key, proto::Value::kStringSet))
        return std::vector<std::string>(value->string_set().strings().begin(),
                                        value->string_set().strings().end());
    return std::nullopt;
}

bool PreferenceSnapshot::contains(const std::string& key) const {
    return m_map->preferences().contains(key);
}

void PreferenceSnapshot::setString(const std::string& key, const std::string& value) {
    slot(*m_map, key, proto::Value::kString).set_string(value);
}

void PreferenceSnapshot::setLong(const std::string& key, std::int64_t value) {
    slot(*m_map, key, proto::Value::kLong).set_long_(value);
}

void PreferenceSnapshot::setInt(const std::string& key, std::int32_t value) {
    slot(*m_map, key, proto::Value::kInteger).set_integer(value);
}

void PreferenceSnapshot::setBool(const std::string& key, bool value) {
    slot(*m_map, key, proto::Value::kBoolean).set_boolean(value);
}

void PreferenceSnapshot::setStringSet(const std::string& key, const std::vector<std::string>& value) {
    auto* strings = slot(*m_map, key, proto::Value::kStringSet).mutable_string_set()->mutable_strings();
    strings->Clear();
    for (const auto& entry : value) strings->Add(std::string(entry));
}

void PreferenceSnapshot::remove(const std::string& key) {
    m_map->mutable_preferences()->erase(key);
}

PreferenceFile::PreferenceFile(PathProducer producePath) : m_producePath(std::move(producePath)) {}

PreferenceSnapshot PreferenceFile::loadLocked() {
    if (m_committed) return *m_committed;
    if (!m_path) {
        std::filesystem::path path = m_producePath();
        if (int removed = utility::removeStaleTemporaries(path); removed > 0)
            utility::Log::i("Removed " + std::to_string(removed) + " unfinished write(s) of " +
                            path.string());
        m_path = std::move(path);
    }
    PreferenceSnapshot snapshot;
    std::optional<std::string> content = readRegularFile(*m_path);
    if (content && !snapshot.m_map->ParseFromString(*content))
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
    if (!next.m_map->SerializeToString(&bytes)) throw PreferenceFileError("Cannot encode the preferences");
    utility::writeFileAtomically(*m_path, bytes);
    m_committed = std::move(next);
}

}  // namespace tallyvane::storage
