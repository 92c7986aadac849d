/*
 * Keeps the process's one PreferenceFile in a function-local static object and supplies it with a
 * producer that prepares the folder and names the file.
 */
#include "core/storage/DatastoreAppSettings.h"

#include <utility>

namespace tallyvane::storage {

DatastoreAppSettings& DatastoreAppSettings::instance() {
    static DatastoreAppSettings settings;
    return settings;
}

PreferenceFile& DatastoreAppSettings::getDataStore(PreferenceFile::PathProducer producePath) {
    std::lock_guard lock(m_lock);
    if (!m_dataStore) m_dataStore = std::make_unique<PreferenceFile>(std::move(producePath));
    return *m_dataStore;
}

PreferenceFile& createDataStore(std::function<std::filesystem::path()> dataFolder) {
    return DatastoreAppSettings::instance().getDataStore([dataFolder = std::move(dataFolder)] {
        std::filesystem::path folder = dataFolder();
        // True only when a folder was really created, so one that already exists keeps the
        // permissions it has.
        if (std::filesystem::create_directories(folder))
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        return folder / DatastoreAppSettings::kFileName;
    });
}

}  // namespace tallyvane::storage
