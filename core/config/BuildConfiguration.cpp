/*
 * Reads a JSON object from the app's information file on first access and answers lookups from
 * memory afterwards. values does the loading; value and textOrNothing both go through it, so
 * either can throw UnreadableFile. They differ in strictness: value throws for a key that is
 * absent or not text, textOrNothing returns nothing in both cases.
 */
#include "core/config/BuildConfiguration.h"

#include "core/utility/JsonReader.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tallyvane::config {

using utility::JsonReader;

std::string BuildConfiguration::MissingKey::describe() const {
    return "the key \"" + key() + "\" is missing from " + file().string();
}

std::string BuildConfiguration::InvalidValue::describe() const {
    return "the value of \"" + key() + "\" in " + file().string() + " is not text";
}

BuildConfiguration::UnreadableFile::UnreadableFile(const std::filesystem::path& file,
                                                   const std::string& reason)
    : std::runtime_error("cannot read the app's information file " + file.string() + ": " + reason),
      m_file(file) {}

BuildConfiguration::BuildConfiguration(std::filesystem::path file) : m_file(std::move(file)) {}

const BuildConfiguration::Values& BuildConfiguration::values() const {
    // A failed load leaves the flag unset, so a later read tries again and reports the same failure.
    std::call_once(m_loaded, [this] {
        std::ifstream in(m_file, std::ios::binary);
        if (!in) throw UnreadableFile(m_file, std::error_code(errno, std::generic_category()).message());
        std::ostringstream text;
        text << in.rdbuf();
        const std::string content = text.str();
        // Filled locally and moved into the member only after the whole file has parsed, so a
        // failed load leaves no partial entries behind.
        Values values;
        try {
            JsonReader reader(content);
            if (reader.peekKind() != JsonReader::Kind::Object) reader.fail("expected an object");
            reader.beginObject();
            std::string_view keyView;
            while (reader.nextKey(keyView)) {
                std::string key(keyView);
                if (reader.peekKind() == JsonReader::Kind::String) {
                    values[key] = std::string(reader.readText());
                } else {
                    reader.skipValue();
                    // The key is kept without text so that value can tell a wrong type
                    // (InvalidValue) from an absent key (MissingKey).
                    values[key] = std::nullopt;
                }
            }
            // Content after the closing brace makes the whole file unreadable.
            reader.expectEnd();
        } catch (const std::exception& e) {
            // Parser errors are rethrown as UnreadableFile, so callers see one type with the
            // file's path in its message.
            throw UnreadableFile(m_file, e.what());
        }
        m_values = std::move(values);
    });
    return m_values;
}

std::string BuildConfiguration::value(std::string_view key) const {
    const auto& all = values();
    auto found = all.find(key);
    if (found == all.end()) throw MissingKey(std::string(key), m_file);
    if (!found->second) throw InvalidValue(std::string(key), m_file);
    return *found->second;
}

std::optional<std::string> BuildConfiguration::textOrNothing(std::string_view key) const {
    const auto& all = values();
    auto found = all.find(key);
    if (found == all.end()) return std::nullopt;
    return found->second;
}

// A non-empty TALLYVANE_INFO_FILE wins, then the directory of the running program. If the
// program's path cannot be read, the bare file name is resolved against the working directory.
std::filesystem::path BuildConfiguration::defaultFile() {
    if (const char* overridden = std::getenv("TALLYVANE_INFO_FILE"); overridden && *overridden)
        return overridden;
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::path(kFileName);
    return program.parent_path() / kFileName;
}

BuildConfiguration& BuildConfiguration::instance() {
    // The path is fixed at the first call, so changing the environment variable later has no
    // effect.
    static BuildConfiguration configuration(defaultFile());
    return configuration;
}

}  // namespace tallyvane::config
