#include "core/storage/PreferenceFile.h"

#include "tests/fixtures/TempFolder.h"
#include "tests/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tallyvane::storage {
namespace {

using testing::fileBytes;

class PreferenceFileTest : public ::testing::Test {
protected:
    fixtures::TempFolder folder;
    std::filesystem::path path = folder / "settings.preferences_pb";
    PreferenceFile file{[this] { return path; }};
};

TEST_F(PreferenceFileTest, AbsentFileReadsEmptyAndEditsPersistAcrossInstances) {
    EXPECT_FALSE(file.read().contains("PRINT_ENABLED"));
    file.edit([](PreferenceSnapshot& s) {
        s.setBool("PRINT_ENABLED", false);
        s.setLong("PRINT_TASK_RESET_DATE", 9007199254740993);
        s.setInt("PRINT_REQUEST_NUMBER", -7);
        s.setString("NEXT_REMOTE_PRINT_START_ID_42", "cursor");
    });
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
    EXPECT_THROW(file.read().getBool("PRINT_ENABLED"), PreferenceFileError);
}

TEST_F(PreferenceFileTest, CorruptFileFailsReadsAndEditsAndStaysAsItWas) {
    std::ofstream(path, std::ios::binary) << "\xff\xff\xff garbage";
    std::string before = fileBytes(path);
    EXPECT_THROW(file.read(), PreferenceFileError);
    EXPECT_THROW(file.edit([](PreferenceSnapshot& s) { s.setBool("PRINT_ENABLED", true); }),
                 PreferenceFileError);
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(PreferenceFileTest, FailedWriteKeepsTheOldFileAndTheOldSnapshot) {
    file.edit([](PreferenceSnapshot& s) { s.setInt("PRINT_REQUEST_NUMBER", 1); });
    std::string before = fileBytes(path);
    testing::UnwritableFolder unwritable(folder.path());
    if (!unwritable.usable()) GTEST_SKIP() << "cannot make the folder unwritable here";
    EXPECT_THROW(file.edit([](PreferenceSnapshot& s) { s.setInt("PRINT_REQUEST_NUMBER", 2); }),
                 std::system_error);
    EXPECT_EQ(file.read().getInt("PRINT_REQUEST_NUMBER"), 1);
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(PreferenceFileTest, ThrowingTransactionCommitsNothing) {
    file.edit([](PreferenceSnapshot& s) { s.setInt("PRINT_REQUEST_NUMBER", 1); });
    EXPECT_THROW(file.edit([](PreferenceSnapshot& s) {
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
    lazy.edit([](PreferenceSnapshot& s) { s.remove("none"); });
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tallyvane::storage
