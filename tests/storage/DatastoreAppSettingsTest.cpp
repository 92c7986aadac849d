/*
 * Checks which path producer a settings holder ends up using, when it runs, and where the
 * process-wide store puts its file. The holder hands out one store and keeps the first producer it
 * was given; that producer runs when the store first needs its file, not when it is handed over.
 */
#include "core/storage/DatastoreAppSettings.h"

#include "tests/fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tallyvane::storage {
namespace {

TEST(DatastoreAppSettingsTest, FirstProducerWinsAndIsCalledOnlyWhenTheFileIsNeeded) {
    fixtures::TempFolder folder;
    DatastoreAppSettings settings;
    int firstCalls = 0;
    int secondCalls = 0;
    PreferenceFile& first = settings.getDataStore([&] {
        ++firstCalls;
        return folder / "first.preferences_pb";
    });
    PreferenceFile& second = settings.getDataStore([&] {
        ++secondCalls;
        return folder / "second.preferences_pb";
    });
    // Both calls return the same object, so the second producer is dropped without being run.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(firstCalls, 0);

    second.edit([](PreferenceSnapshot& s) { s.setBool("PRINT_ENABLED", false); });
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "first.preferences_pb"));
}

TEST(DatastoreAppSettingsTest, FailingProducerReachesTheStoreAndIsAskedAgain) {
    DatastoreAppSettings settings;
    int calls = 0;
    PreferenceFile& store = settings.getDataStore([&]() -> std::filesystem::path {
        ++calls;
        throw std::invalid_argument("Required value was null.");
    });
    // A producer that threw leaves no path behind, so the edit asks again and the count reaches 2.
    EXPECT_THROW(store.read(), std::invalid_argument);
    EXPECT_THROW(store.edit([](PreferenceSnapshot&) {}), std::invalid_argument);
    EXPECT_EQ(calls, 2);
}

TEST(DatastoreAppSettingsTest, ProcessStoreLivesInTheDataFolderWhichIsMadeWhenMissing) {
    fixtures::TempFolder folder;
    std::filesystem::path data = folder / "share" / "tallyvane";
    PreferenceFile& store = createDataStore([data] { return data; });
    // This producer would throw if it ran; getting the same store back shows that createDataStore
    // had already filled the shared instance.
    EXPECT_EQ(&DatastoreAppSettings::instance().getDataStore([]() -> std::filesystem::path { throw 1; }),
              &store);
    EXPECT_EQ(&createDataStore([elsewhere = folder / "elsewhere"] { return elsewhere; }), &store);

    store.edit([](PreferenceSnapshot& s) { s.setInt("PRINT_REQUEST_NUMBER", 5); });
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "settings.preferences_pb"));
    // The missing folder is created with mode 0700, for its owner alone.
    EXPECT_EQ(std::filesystem::status(data).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere"));
}

}  // namespace
}  // namespace tallyvane::storage
