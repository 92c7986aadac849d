#pragma once
// The app's key-value preference file: named, typed values in the protobuf preference-map format, coded by
// hand so the program needs no protobuf runtime. Reads come from the last committed snapshot (the file is
// read once); each edit runs on the latest snapshot and replaces the file atomically before it counts as
// committed. Calls block on file I/O, so run them on the I/O pool; they are safe from any thread, and edits
// are applied one at a time.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyvane::storage {

class PreferenceFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stored value read as another type than it holds.
class PreferenceTypeError : public PreferenceFileError {
public:
    using PreferenceFileError::PreferenceFileError;
};

// One snapshot of the file. A value read with the wrong type is an error (PreferenceTypeError), never a
// silent default; setting a key replaces whatever it held, and a value of another type replaced is logged.
class PreferenceSnapshot {
public:
    PreferenceSnapshot();
    PreferenceSnapshot(const PreferenceSnapshot& other);
    PreferenceSnapshot(PreferenceSnapshot&& other);
    PreferenceSnapshot& operator=(const PreferenceSnapshot& other);
    PreferenceSnapshot& operator=(PreferenceSnapshot&& other) noexcept;
    ~PreferenceSnapshot();

    std::optional<std::string> getString(const std::string& key) const;
    std::optional<std::int64_t> getLong(const std::string& key) const;
    std::optional<std::int32_t> getInt(const std::string& key) const;
    std::optional<bool> getBool(const std::string& key) const;
    std::optional<std::vector<std::string>> getStringSet(const std::string& key) const;
    bool contains(const std::string& key) const;

    void setString(const std::string& key, const std::string& value);
    void setLong(const std::string& key, std::int64_t value);
    void setInt(const std::string& key, std::int32_t value);
    void setBool(const std::string& key, bool value);
    // Stored in the given order; the caller keeps the entries distinct.
    void setStringSet(const std::string& key, const std::vector<std::string>& value);
    void remove(const std::string& key);

private:
    friend class PreferenceFile;

    // The decoded map stays out of this header, so its representation is the .cpp's own business.
    struct Content;
    std::unique_ptr<Content> m_content;
};

class PreferenceFile {
public:
    using PathProducer = std::function<std::filesystem::path()>;

    // The producer is called when the file is first needed, not here.
    explicit PreferenceFile(PathProducer producePath);

    // The latest committed snapshot; an absent file is an empty one. Throws PreferenceFileError naming the
    // path when the file cannot be read or decoded, or is not a regular file (it is then tried again on the
    // next call). The first call also deletes the temporaries of writes that a killed process left beside it.
    PreferenceSnapshot read();

    // Applies the transaction to the latest snapshot and commits it. Throws when the transaction throws or
    // the file cannot be read or written; nothing is committed then and the file keeps its old content.
    void edit(const std::function<void(PreferenceSnapshot&)>& transaction);

private:
    PreferenceSnapshot loadLocked();

    PathProducer m_producePath;
    std::mutex m_mutex;
    std::optional<std::filesystem::path> m_path;
    std::optional<PreferenceSnapshot> m_committed;
};

}  // namespace tallyvane::storage
