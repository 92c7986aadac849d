/*
 * Tests that a download lands whole in the Downloads folder under the data folder, or leaves what
 * was there untouched. The fixture gives each test its own temporary folder and a saver over a
 * `data` path inside it. The tests compare the returned path with the content and number of files
 * on disk and with the level of the logged lines. A parameterized suite then feeds in file names
 * that are not plain and looks for stray files.
 */
#include "core/platform/FileSaver.h"

#include "tests/fixtures/TempFolder.h"
#include "tests/support/RecordingLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tallyvane::platform {
namespace {

using fixtures::readFile;
using fixtures::TempFolder;
using testing::RecordingLogSink;
using utility::LogLevel;

// Takes the characters without a terminating null, so the saved file is exactly as long as the
// text.
std::vector<unsigned char> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Counts direct entries of any kind, hidden ones included, so a leftover temporary file shows up.
// The folder must exist, or the iterator throws.
std::size_t entriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

class FileSaverTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Depends on `folder`, as `saver` depends on this, so the three must keep their order. The
    // path is only named here, not created.
    std::filesystem::path data = folder.path() / "data";
    FileSaver saver{data};
    RecordingLogSink log;
};

// Neither `data` nor `Downloads` exists beforehand, so the save has to create both levels.
TEST_F(FileSaverTest, FirstSaveMakesTheDownloadsFolder) {
    auto path = saver.saveFile(bytesOf("RIFF...."), "call-42.wav", "audio/wav");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, (data / "Downloads" / "call-42.wav").string());
    EXPECT_EQ(readFile(*path), "RIFF....");
    EXPECT_THAT(log.messages(LogLevel::INFO), ::testing::ElementsAre("File saved successfully to: " + *path));
}

// The second text is shorter on purpose: written over the start of the first without cutting it
// off, it would leave `second longer content`.
TEST_F(FileSaverTest, SavingTwiceUnderOneNameLeavesOneFileWithTheSecondContent) {
    auto first = saver.saveFile(bytesOf("first, longer content"), "rec.mp3", "audio/mpeg");
    auto second = saver.saveFile(bytesOf("second"), "rec.mp3", "audio/mpeg");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(readFile(*second), "second");
    EXPECT_EQ(entriesIn(data / "Downloads"), 1u);
}

// Having no bytes is not a failure: a path comes back and the file exists.
TEST_F(FileSaverTest, AnEmptyDownloadIsSavedAsAnEmptyFile) {
    auto path = saver.saveFile({}, "empty.bin", "application/octet-stream");
    ASSERT_TRUE(path);
    EXPECT_EQ(std::filesystem::file_size(*path), 0u);
}

// On POSIX systems an open stream stays with the file it opened even when another file takes over
// the name. Truncating and rewriting the same file would let this reader see the new content.
TEST_F(FileSaverTest, OverwriteReplacesTheFileWholeSoAReaderKeepsTheOldContent) {
    auto path = saver.saveFile(bytesOf("old recording"), "rec.wav", "audio/wav");
    ASSERT_TRUE(path);
    std::ifstream openedBefore(*path, std::ios::binary);  // an open reader sees the file it opened
    ASSERT_TRUE(saver.saveFile(bytesOf("new recording, longer"), "rec.wav", "audio/wav"));
    std::string seen((std::istreambuf_iterator<char>(openedBefore)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, "old recording");
    EXPECT_EQ(readFile(*path), "new recording, longer");
}

TEST_F(FileSaverTest, AnOverwriteThatFailsLeavesTheOldFileAndNoTemporaryFile) {
    ASSERT_TRUE(saver.saveFile(bytesOf("kept"), "rec.wav", "audio/wav"));
    // A write that fails part-way, as on a full disk: a file-size limit in a child process.
    pid_t pid = ::fork();
    // The limit applies to a whole process, so it is set in a child and cannot affect later tests.
    if (pid == 0) {
        // Four bytes are too few for the 25 of the replacement, so the write cannot complete.
        // SIGXFSZ is ignored because it would end the child by default; ignored, it lets the write
        // fail with EFBIG.
        struct rlimit limit {
            4, 4
        };
        ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child leaves through _exit, which runs no destructors, so the fixture's folder is
        // left to the parent. A returned path becomes exit code 1 and a refusal becomes 0.
        FileSaver child(data);
        ::_exit(child.saveFile(bytesOf("a much longer replacement"), "rec.wav", "audio/wav") ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // WIFEXITED is needed as well, so that a child ended by a signal does not pass for exit code
    // 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the failed write was reported as a success";
    EXPECT_EQ(readFile(data / "Downloads" / "rec.wav"), "kept");
    EXPECT_EQ(entriesIn(data / "Downloads"), 1u);
}

// The single entry counted at the end is the folder that blocks the name, so no temporary file
// stays beside it.
TEST_F(FileSaverTest, AWriteThatFailsReturnsNoPathAndLogsNoSuccess) {
    std::filesystem::create_directories(data / "Downloads" / "taken.wav");  // a folder where the file goes
    EXPECT_FALSE(saver.saveFile(bytesOf("x"), "taken.wav", "audio/wav"));
    EXPECT_TRUE(log.messages(LogLevel::INFO).empty());
    EXPECT_EQ(entriesIn(data / "Downloads"), 1u);
}

// `Downloads` is a regular file here, so there is no folder to write into.
TEST_F(FileSaverTest, ADataFolderThatCannotHoldDownloadsGivesNoPath) {
    std::filesystem::create_directories(data);
    fixtures::writeFile(data / "Downloads", "a file where the folder should be");
    EXPECT_FALSE(saver.saveFile(bytesOf("x"), "rec.wav", "audio/wav"));
    EXPECT_TRUE(log.messages(LogLevel::INFO).empty());
}

struct NameCase {
    std::string name;
    std::string filename;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

// Takes only the parameter interface, because TestWithParam would bring in a second
// ::testing::Test base beside the one from FileSaverTest.
class FileSaverNameTest : public FileSaverTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FileSaverNameTest, ANameThatIsNotPlainIsRefusedAndWritesNothingOutside) {
    // Made up front so that the relative names have somewhere to lead: `../escaped.txt` would land
    // in `data` and `../../escaped.txt` in the test's folder, both covered by the walk below.
    std::filesystem::create_directories(data / "Downloads");
    EXPECT_FALSE(saver.saveFile(bytesOf("payload"), GetParam().filename, "text/plain"));
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                ::testing::ElementsAre(::testing::StartsWith("Error saving file: ")));
    EXPECT_TRUE(log.messages(LogLevel::INFO).empty());
    // nothing new anywhere under the test's folder
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        EXPECT_TRUE(entry.is_directory()) << entry.path();
}

// The Nul case passes its length of 7, because conversion from a plain literal would stop at the
// null byte and leave the ordinary name `a`.
INSTANTIATE_TEST_SUITE_P(Names, FileSaverNameTest,
                         ::testing::Values(NameCase{"ParentFolder", "../escaped.txt"},
                                           NameCase{"ParentOfParent", "../../escaped.txt"},
                                           NameCase{"Subfolder", "sub/file.txt"},
                                           NameCase{"Absolute", "/tmp/escaped.txt"}, NameCase{"DotDot", ".."},
                                           NameCase{"Dot", "."}, NameCase{"Empty", ""},
                                           NameCase{"TrailingSlash", "file.txt/"},
                                           NameCase{"Nul", std::string("a\0/../b", 7)}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::platform
