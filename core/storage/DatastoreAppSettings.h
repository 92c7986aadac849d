#pragma once
// Creates the one preference store of the process, on first request and under a lock, and hands out that
// same store ever after. Safe from any thread.

#include "core/storage/PreferenceFile.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

namespace tallyvane::storage {

class DatastoreAppSettings {
public:
    static constexpr std::string_view kFileName = "settings.preferences_pb";

    // The process-wide object.
    static DatastoreAppSettings& instance();

    // The store; created on the first call around `producePath`, which the store calls when it first needs
    // the file. Later calls return the same store and never call their producer. When creating the store
    // throws, the error reaches the caller and the next call tries again.
    PreferenceFile& getDataStore(PreferenceFile::PathProducer producePath);

private:
    std::mutex m_lock;
    std::unique_ptr<PreferenceFile> m_dataStore;
};

// The process's preference store, "settings.preferences_pb" in the data folder that `dataFolder` gives
// (made, private to the user, when it does not exist yet).
PreferenceFile& createDataStore(std::function<std::filesystem::path()> dataFolder);

}  // namespace tallyvane::storage
