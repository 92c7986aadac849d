/*
 * Checks on real files how private folders and files get their modes. A test puts something in a
 * TempFolder, sets its mode, calls makePrivateFolder or narrowToPrivate, and reads the mode back
 * through modeOf. The folder cases also count the warnings logged during the call, and the file
 * cases check that the content survives.
 */
#include "core/utility/PrivateFiles.h"

#include "tests/fixtures/TempFolder.h"
#include "tests/support/RecordingLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>

namespace tallyvane::utility {
namespace {

// Uses lstat, so a symbolic link would report its own mode and not its target's. The mask drops
// the file type but keeps the sticky, setuid and setgid bits, which lets 01777 be told from 0777.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A folder as it may be found, and what making it private leaves.
struct FolderCase {
    const char* name;
    std::optional<mode_t> before;  // none: nothing there yet
    mode_t after;
    std::size_t warnings;
};

class PrivateFolderTest : public ::testing::TestWithParam<FolderCase> {
protected:
    fixtures::TempFolder root;
};

TEST_P(PrivateFolderTest, IsMadeOrNarrowedToTheOwnerOnly) {
    const auto folder = root / "data" / "tallyvane";
    if (GetParam().before) {
        std::filesystem::create_directories(folder);
        // Set with chmod because the umask takes bits away from the mode a folder is created with,
        // and 0777 would rarely survive.
        ASSERT_EQ(::chmod(folder.c_str(), *GetParam().before), 0);
    }
    ::tallyvane::testing::RecordingLogSink log;
    makePrivateFolder(folder);
    EXPECT_EQ(modeOf(folder), GetParam().after);
    EXPECT_EQ(log.messages(LogLevel::WARNING).size(), GetParam().warnings);
}

INSTANTIATE_TEST_SUITE_P(Modes, PrivateFolderTest,
                         ::testing::Values(FolderCase{"Absent", std::nullopt, 0700, 0},
                                           FolderCase{"OpenToEveryone", 0777, 0700, 1},
                                           FolderCase{"ListableByOthers", 0755, 0700, 1},
                                           FolderCase{"AlreadyPrivate", 0700, 0700, 0},
                                           // A shared folder such as /tmp is not ours to close.
                                           FolderCase{"SharedAndSticky", 01777, 01777, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FileCase {
    const char* name;
    mode_t before;
    // Narrowing only takes bits away: 0640 becomes 0600, while 0400 stays 0400 and gains no owner
    // write.
    mode_t after;
};

class PrivateFileTest : public ::testing::TestWithParam<FileCase> {
protected:
    fixtures::TempFolder root;
};

TEST_P(PrivateFileTest, IsNarrowedOnlyWhenOthersHaveAccess) {
    const auto file = root.write("DB.db", "rows");
    ASSERT_EQ(::chmod(file.c_str(), GetParam().before), 0);
    narrowToPrivate(file);
    EXPECT_EQ(modeOf(file), GetParam().after);
    EXPECT_EQ(fixtures::readFile(file), "rows");
}

INSTANTIATE_TEST_SUITE_P(Modes, PrivateFileTest,
                         ::testing::Values(FileCase{"WorldWritable", 0666, 0600},
                                           FileCase{"GroupReadable", 0640, 0600},
                                           FileCase{"Private", 0600, 0600},
                                           FileCase{"OwnerReadOnly", 0400, 0400}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrivateFilesTest, ALinkIsNotFollowedToItsTarget) {
    fixtures::TempFolder root;
    const auto target = root.write("elsewhere", "x");
    // A mode that would change if the link were followed, since group and others can read it.
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    std::filesystem::create_symlink(target, root / "link");
    narrowToPrivate(root / "link");
    EXPECT_EQ(modeOf(target), 0644u);
}

TEST(PrivateFilesTest, NothingAtThePathIsFine) {
    fixtures::TempFolder root;
    EXPECT_NO_THROW(narrowToPrivate(root / "absent"));
}

}  // namespace
}  // namespace tallyvane::utility
