/*
 * Exercises a typed key-value store that keeps its entries in one file, from first use through
 * edits to damage on disk. A read yields a snapshot, and an edit hands a snapshot to a callback
 * and saves it only when the callback returns. New instances on the same path check what reached
 * the disk, while the same instance checks what stays in memory after a failure. The last suite
 * puts things other than regular files at the path and includes the key store, which must fail in
 * the same manner.
 */
#include "core/storage/PreferenceFile.h"

#include "core/crypto/KeyStore.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/storage/StorageTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

namespace tallyvane::storage {
namespace {

using testing::fileBytes;

class PreferenceFileTest : public ::testing::Test {
protected:
    fixtures::TempFolder folder;
    std::filesystem::path path = folder / "settings.preferences_pb";
    // The producer reads the path member when it runs, so the path must outlive the store;
    // declaring it first ensures that.
    PreferenceFile file{[this] { return path; }};
};

TEST_F(PreferenceFileTest, AbsentFileReadsEmptyAndEditsPersistAcrossInstances) {
    EXPECT_FALSE(file.read().contains("PRINT_ENABLED"));
    file.edit([](PreferenceSnapshot& s) {
        s.setBool("PRINT_ENABLED", false);
        // The value 2^53 + 1 would come back changed if it passed through a double.
        s.setLong("PRINT_TASK_RESET_DATE", 9007199254740993);
        s.setInt("PRINT_REQUEST_NUMBER", -7);
        s.setString("NEXT_REMOTE_PRINT_START_ID_42", "cursor");
    });
    // A fresh instance has no snapshot in memory, so these values can come only from the file.
    PreferenceFile reopened([this] { return path; });
    PreferenceSnapshot snapshot = reopened.read();
    EXPECT_EQ(snapshot.getBool("PRINT_ENABLED"), false);
    EXPECT_EQ(snapshot.getLong("PRINT_TASK_RESET_DATE"), 9007199254740993);
    EXPECT_EQ(snapshot.getInt("PRINT_REQUEST_NUMBER"), -7);
    EXPECT_EQ(snapshot.getString("NEXT_REMOTE_PRINT_START_ID_42"), "cursor");
    EXPECT_EQ(snapshot.getString("NEXT_REMOTE_PRINT_START_ID_43"), std::nullopt);
}

TEST_F(PreferenceFileTest, ValueOfAnotherTypeIsAnErrorNotADefault) {
    file.edit([](PreferenceSnapshot& s) { s.setString("PRINT_ENABLED", "yes"); });
    // The key exists but holds a string; returning no value would make a wrongly typed entry look
    // like a missing one.
    EXPECT_THROW(file.read().getBool("PRINT_ENABLED"), PreferenceFileError);
}

TEST_F(PreferenceFileTest, CorruptFileFailsReadsAndEditsAndStaysAsItWas) {
    std::ofstream(path, std::ios::binary) << "\xff\xff\xff garbage";
    std::string before = fileBytes(path);
    EXPECT_THROW(file.read(), PreferenceFileError);
    // An edit starts from the present contents, so it fails before writing and cannot replace the
    // damaged file with a nearly empty one.
    EXPECT_THROW(file.edit([](PreferenceSnapshot& s) { s.setBool("PRINT_ENABLED", true); }),
                 PreferenceFileError);
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(PreferenceFileTest, FailedWriteKeepsTheOldFileAndTheOldSnapshot) {
    file.edit([](PreferenceSnapshot& s) { s.setInt("PRINT_REQUEST_NUMBER", 1); });
    std::string before = fileBytes(path);
    // New files cannot be made in the folder now, so the write fails even though the old file
    // itself is untouched.
    testing::UnwritableFolder unwritable(folder.path());
    // Folder permissions do not bind every user, root for one, and then the write would succeed.
    if (!unwritable.usable()) GTEST_SKIP() << "cannot make the folder unwritable here";
    EXPECT_THROW(file.edit([](PreferenceSnapshot& s) { s.setInt("PRINT_REQUEST_NUMBER", 2); }),
                 std::system_error);
    // Asks the same instance, whose snapshot in memory must not have moved on to 2 when the write
    // failed.
    EXPECT_EQ(file.read().getInt("PRINT_REQUEST_NUMBER"), 1);
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(PreferenceFileTest, ThrowingTransactionCommitsNothing) {
    file.edit([](PreferenceSnapshot& s) { s.setInt("PRINT_REQUEST_NUMBER", 1); });
    EXPECT_THROW(file.edit([](PreferenceSnapshot& s) {
        // The value is set before the throw, so the test would fail if the callback worked on the
        // live snapshot.
        s.setInt("PRINT_REQUEST_NUMBER", 2);
        throw std::runtime_error("cipher failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(file.read().getInt("PRINT_REQUEST_NUMBER"), 1);
}

TEST_F(PreferenceFileTest, PathIsProducedOnFirstUseOnly) {
    int calls = 0;
    PreferenceFile lazy([&] {
        ++calls;
        return path;
    });
    EXPECT_EQ(calls, 0);
    lazy.read();
    // The edit reuses the path found by the read, so the count stays at 1.
    lazy.edit([](PreferenceSnapshot& s) { s.remove("none"); });
    EXPECT_EQ(calls, 1);
}

TEST_F(PreferenceFileTest, LeftoversOfKilledWritesAreRemovedOnOpenAndTheFileIsKept) {
    file.edit([](PreferenceSnapshot& s) { s.setInt("PRINT_REQUEST_NUMBER", 5); });
    const std::string before = fileBytes(path);
    // Temporaries are named with a dot, the file's name, another dot and exactly six characters.
    const std::vector<std::string> leftovers = {".settings.preferences_pb.a1B2c3",
                                                ".settings.preferences_pb.XXXXXX"};
    // Not of this file's pattern: another file's temporary, a longer suffix, a folder.
    const std::vector<std::string> others = {
        ".other.preferences_pb.a1B2c3", ".settings.preferences_pb.a1B2c3d", "settings.preferences_pb.a1B2c3"};
    for (const auto& name : leftovers) folder.write(name, "half a write");
    for (const auto& name : others) folder.write(name, "not ours");
    // The ending "folder" also has six letters, so the name fits the pattern and only being a
    // directory saves it.
    std::filesystem::create_directory(folder / ".settings.preferences_pb.folder");

    // Cleaning happens when an instance first opens its file, so a new one is needed.
    PreferenceFile reopened([this] { return path; });
    EXPECT_EQ(reopened.read().getInt("PRINT_REQUEST_NUMBER"), 5);

    for (const auto& name : leftovers) EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const auto& name : others) EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(folder / ".settings.preferences_pb.folder"));
    EXPECT_EQ(fileBytes(path), before);
}

// Something other than a regular file where a store keeps its bytes.
struct NonRegularCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> plant;
    std::function<void(const std::filesystem::path&)> open;
};

// A plain open of a FIFO for reading waits until a writer appears, so a store that did not look
// first would hang here.
void plantFifo(const std::filesystem::path& at) {
    std::filesystem::create_directories(at.parent_path());
    ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
}

// Makes the path itself a directory, parents included.
void plantFolder(const std::filesystem::path& at) {
    std::filesystem::create_directories(at);
}

void openPreferences(const std::filesystem::path& at) {
    PreferenceFile([at] { return at; }).read();
}

void openKeyStore(const std::filesystem::path& at) {
    crypto::KeyStore(at).getOrCreateAESKey();
}

class NonRegularStoreTest : public ::testing::TestWithParam<NonRegularCase> {
protected:
    fixtures::TempFolder folder;
};

TEST_P(NonRegularStoreTest, FailsAtOnceWithAnErrorNamingThePath) {
    const std::filesystem::path at = folder / "store" / "settings.preferences_pb";
    GetParam().plant(at);
    // The message is checked as well as the type, hence a catch block instead of EXPECT_THROW; the
    // base class covers the error types of both stores.
    try {
        GetParam().open(at);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr(at.string()));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, NonRegularStoreTest,
                         ::testing::Values(NonRegularCase{"PreferenceFifo", &plantFifo, &openPreferences},
                                           NonRegularCase{"PreferenceFolder", &plantFolder, &openPreferences},
                                           NonRegularCase{"KeyFifo", &plantFifo, &openKeyStore}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::storage
