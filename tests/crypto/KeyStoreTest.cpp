/*
 * Checks the life of the key file: it is made on first use, read back by later stores, narrowed
 * when its permissions are too loose, and left untouched when it cannot be used. The key is the
 * file's raw 32 bytes, so tests compare the file directly with what the store returns. A restart
 * is played by a second KeyStore on the same path, since the file is all the two share. The last
 * tests race threads and child processes for the first key, and check how the default path follows
 * from environment variables.
 */
#include "core/crypto/KeyStore.h"

#include "core/crypto/Aes.h"
#include "core/crypto/CryptoErrors.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/support/RecordingLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tallyvane::crypto {
namespace {

using fixtures::readFile;
using fixtures::TempFolder;
using fixtures::writeFile;

// Turns key bytes into the string type that readFile returns, so that file and key can be compared
// directly.
std::string asText(const std::vector<unsigned char>& bytes) {
    return {bytes.begin(), bytes.end()};
}

class KeyStoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    // None of the folders below the temporary one exist yet, so the first use has to create three
    // levels. The order of the members matters, as each is initialised from the one before.
    std::filesystem::path keyFile = folder.path() / "state" / "tallyvane" / "keys" / "secret_encryption_key";
    KeyStore keyStore{keyFile};
};

TEST_F(KeyStoreTest, FirstUseMakesAPrivateThirtyTwoByteKeyInItsOwnFolder) {
    auto key = keyStore.getOrCreateAESKey();
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(readFile(keyFile), asText(key));

    struct stat info {};
    ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving only the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(keyFile.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // nothing but the key is left behind
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(keyFile.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

// Modes an existing key file and its folder may have been left with, and what the next use makes of them.
struct ModeCase {
    const char* name;
    mode_t fileBefore;
    mode_t folderBefore;
    mode_t fileAfter;
    mode_t folderAfter;
    // One for each path that had to be narrowed, so 2 when both the file and its folder were too
    // open.
    std::size_t warnings;
};

class KeyStoreModeTest : public KeyStoreTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(KeyStoreModeTest, LooseModesAreNarrowedWithAWarningBeforeTheKeyIsUsed) {
    // The key is made first and the modes loosened afterwards, because the store creates both
    // paths private.
    const auto key = keyStore.getOrCreateAESKey();
    ASSERT_EQ(::chmod(keyFile.c_str(), GetParam().fileBefore), 0);
    ASSERT_EQ(::chmod(keyFile.parent_path().c_str(), GetParam().folderBefore), 0);

    ::tallyvane::testing::RecordingLogSink log;
    // A fresh store meets the loosened paths for the first time. It must return the same key:
    // narrowing permissions must not replace the file.
    EXPECT_EQ(KeyStore(keyFile).getOrCreateAESKey(), key);

    struct stat info {};
    ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
    // Unlike 0777, this mask also takes in the setuid, setgid and sticky bits, so none of those
    // may be left set either.
    EXPECT_EQ(info.st_mode & 07777, GetParam().fileAfter);
    ASSERT_EQ(::stat(keyFile.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, GetParam().folderAfter);
    const auto warnings = log.messages(utility::LogLevel::WARNING);
    EXPECT_EQ(warnings.size(), GetParam().warnings);
    for (const auto& warning : warnings) EXPECT_THAT(warning, ::testing::HasSubstr("narrowing it to"));
}

// Bits are only taken away, as if the mode were combined with 0600 for the file and 0700 for the
// folder: 0640 becomes 0600, while 0400 is already narrower and stays 0400 without a warning.
INSTANTIATE_TEST_SUITE_P(Modes, KeyStoreModeTest,
                         ::testing::Values(ModeCase{"OpenToEveryone", 0666, 0777, 0600, 0700, 2},
                                           ModeCase{"FileReadableByTheGroup", 0640, 0700, 0600, 0700, 1},
                                           ModeCase{"FolderListableByOthers", 0600, 0755, 0600, 0700, 1},
                                           ModeCase{"AlreadyPrivate", 0600, 0700, 0600, 0700, 0},
                                           ModeCase{"OwnerReadOnlyIsKept", 0400, 0500, 0400, 0500, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyStoreTest, LaterUsesAndNewInstancesReadTheSameKey) {
    auto key = keyStore.getOrCreateAESKey();
    EXPECT_EQ(keyStore.getOrCreateAESKey(), key);
    EXPECT_EQ(KeyStore(keyFile).getOrCreateAESKey(), key);
}

TEST_F(KeyStoreTest, ValuesSealedBeforeARestartStillOpen) {
    std::string sealed = encryptAES("kept across restarts", keyStore);
    KeyStore afterRestart(keyFile);
    EXPECT_EQ(decryptAES(sealed, afterRestart), "kept across restarts");
}

TEST_F(KeyStoreTest, ARemovedKeyIsReplacedAndOldValuesNoLongerOpen) {
    auto oldKey = keyStore.getOrCreateAESKey();
    std::string sealed = encryptAES("sealed under the old key", keyStore);
    std::filesystem::remove(keyFile);
    // The same instance is asked again, so it has to notice that the file is gone and must not
    // answer from a remembered key.
    auto newKey = keyStore.getOrCreateAESKey();
    EXPECT_NE(newKey, oldKey);
    // A wrong key can still produce valid padding by chance, so both an exception and a garbled
    // text are accepted; only the original text would be a failure.
    try {
        EXPECT_NE(decryptAES(sealed, keyStore), "sealed under the old key");
    } catch (const CipherStateException&) {
    }
}

// Each case leaves something unusable at the key's path; the store must fail and leave it as it was.
struct UnusableCase {
    std::string name;
    // Called with the key's path once the parent folder exists and before the store is first used.
    std::function<void(const std::filesystem::path&)> prepare;
    friend void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }
};

class KeyStoreUnusableTest : public KeyStoreTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(KeyStoreUnusableTest, FailsAndNeverMakesANewKey) {
    std::filesystem::create_directories(keyFile.parent_path());
    GetParam().prepare(keyFile);
    // symlink_status describes the link itself, whereas status would follow it and report its
    // target.
    auto before = std::filesystem::symlink_status(keyFile).type();
    // The type is tested first because a folder has no content to read, and opening a FIFO that
    // has no writer would block.
    std::string contentBefore = std::filesystem::is_regular_file(keyFile) ? readFile(keyFile) : "";

    // The FIFO case also requires the store to refuse without waiting, since a plain blocking open
    // for reading would hang here.
    EXPECT_THROW(keyStore.getOrCreateAESKey(), KeyStoreException);

    EXPECT_EQ(std::filesystem::symlink_status(keyFile).type(), before);
    if (before == std::filesystem::file_type::regular) {
        EXPECT_EQ(readFile(keyFile), contentBefore);
    }
}

// The lengths 0, 16 and 33 all miss the required 32. The remaining cases put something other than
// a regular file at the path.
INSTANTIATE_TEST_SUITE_P(
    Stores, KeyStoreUnusableTest,
    ::testing::Values(
        UnusableCase{"EmptyFile", [](const auto& path) { writeFile(path, ""); }},
        UnusableCase{"ShortKey", [](const auto& path) { writeFile(path, std::string(16, 'k')); }},
        UnusableCase{"LongKey", [](const auto& path) { writeFile(path, std::string(33, 'k')); }},
        UnusableCase{"Folder", [](const auto& path) { std::filesystem::create_directory(path); }},
        UnusableCase{"Fifo", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        UnusableCase{
            "DanglingSymlink",
            [](const auto& path) { std::filesystem::create_symlink(path.string() + ".gone", path); }},
        UnusableCase{"SymlinkToAKey",
                     [](const auto& path) {
                         // The target holds a key of the right length, so the link alone is the
                         // reason for refusal.
                         writeFile(path.string() + ".elsewhere", std::string(32, 'k'));
                         std::filesystem::create_symlink(path.string() + ".elsewhere", path);
                     }}),
    [](const auto& info) { return info.param.name; });

// Runs body in a child process and returns its exit status.
int inChildProcess(const std::function<int()>& body) {
    pid_t pid = ::fork();
    // _exit ends the child without running the parent's exit handlers or flushing its copied
    // output buffers, and keeps the child from carrying on with the remaining tests.
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 100 marks a child that was ended by a signal; the body below uses only 0, 1 and 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(KeyStoreTest, AKeyFileWithoutReadPermissionIsAnErrorNotANewKey) {
    auto key = keyStore.getOrCreateAESKey();
    // The key belongs to this user with mode 0600; another user may pass through the folders but not read it.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    // Opens the folders keys, tallyvane and state in turn, stopping at the temporary folder, which
    // the line above has already opened.
    for (auto path = keyFile.parent_path(); path != folder.path(); path = path.parent_path())
        std::filesystem::permissions(path, std::filesystem::perms::all);

    int status = inChildProcess([&] {
        // Root is not held back by permission bits, so the child gives up that identity. The group
        // goes first because after setuid the process may no longer change it. Status 2 means the
        // switch failed, 1 that a key was handed out, and 0 that the expected error came.
        if (::geteuid() == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 2;
        } else {
            ::chmod(keyFile.c_str(), 0);
        }
        try {
            KeyStore(keyFile).getOrCreateAESKey();
            return 1;
        } catch (const KeyStoreException&) {
            return 0;
        }
    });
    ::chmod(keyFile.c_str(), 0600);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(keyFile), asText(key));
}

TEST_F(KeyStoreTest, AFolderThatCannotBeCreatedIsAnError) {
    // A regular file takes the name of the first folder the store needs, so creating the path
    // below it cannot succeed.
    writeFile(folder.path() / "state", "a file where a folder should be");
    EXPECT_THROW(keyStore.getOrCreateAESKey(), KeyStoreException);
}

TEST_F(KeyStoreTest, ThreadsRacingForTheFirstKeyAllGetTheSameKey) {
    constexpr int kThreads = 8;
    // Sized in advance so that each thread writes only its own element and no lock is needed. Each
    // thread also has its own KeyStore, so a lock inside one instance could not settle the race.
    std::vector<std::vector<unsigned char>> keys(kThreads);
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] { keys[i] = KeyStore(keyFile).getOrCreateAESKey(); });
    // Destroying a jthread joins it, so every key is in place before the comparison below reads
    // them.
    threads.clear();
    for (const auto& key : keys) EXPECT_EQ(key, keys.front());
    EXPECT_EQ(readFile(keyFile), asText(keys.front()));
}

TEST_F(KeyStoreTest, ProcessesRacingForTheFirstKeyEndWithOneKey) {
    constexpr int kProcesses = 8;
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<std::pair<pid_t, int>> children;
    for (int i = 0; i < kProcesses; ++i) {
        // One pipe per child keeps the keys apart, so a child that delivers too few bytes can be
        // told from the others.
        int result[2];
        ASSERT_EQ(::pipe(result), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(gate[1]);
            // No byte is ever sent. The read returns at end of file, which comes only when every
            // copy of the write end is closed, so each child must close its own copy first.
            char ignored;
            (void)!::read(gate[0], &ignored, 1);  // every child starts when the parent closes the gate
            int status = 0;
            try {
                auto key = KeyStore(keyFile).getOrCreateAESKey();
                status = ::write(result[1], key.data(), key.size()) == 32 ? 0 : 1;
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        ::close(result[1]);
        // The parent has just closed its copy of the write end, so a child that dies early shows
        // up below as end of file and not as an endless wait.
        children.emplace_back(pid, result[0]);
    }
    ::close(gate[0]);
    ::close(gate[1]);

    std::set<std::string> keys;
    for (auto [pid, fd] : children) {
        std::string key(32, '\0');
        std::size_t got = 0;
        // A pipe may deliver fewer bytes than asked for, so reading goes on until 32 have come.
        // End of file or an error leaves got short, and the check below fails.
        while (got < key.size()) {
            ssize_t n = ::read(fd, key.data() + got, key.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(got, 32u);
        keys.insert(key);
    }
    // Equal keys collapse in the set, so a size of 1 means that all eight children received the
    // same key.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(readFile(keyFile), *keys.begin());
    // Processes that lost the race must not leave files of their own beside the key.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(keyFile.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(KeyStoreDefaultFileTest, FollowsTheSettingThenTheStateFolder) {
    const char* saved[] = {std::getenv("TALLYVANE_KEY_FILE"), std::getenv("XDG_STATE_HOME"),
                           std::getenv("HOME")};
    std::string savedText[3];
    // The texts are copied because later setenv and unsetenv calls may invalidate what getenv
    // returned. The saved pointers are afterwards used only to tell an unset variable from an
    // empty one.
    for (int i = 0; i < 3; ++i) savedText[i] = saved[i] ? saved[i] : "";

    ::setenv("TALLYVANE_KEY_FILE", "/somewhere/key", 1);
    EXPECT_EQ(KeyStore::defaultKeyFile(), "/somewhere/key");
    ::unsetenv("TALLYVANE_KEY_FILE");
    ::setenv("XDG_STATE_HOME", "/state", 1);
    // Each step removes the setting that ranked higher, so the next source in line decides the
    // path.
    EXPECT_EQ(KeyStore::defaultKeyFile(), "/state/tallyvane/keys/secret_encryption_key");
    ::unsetenv("XDG_STATE_HOME");
    ::setenv("HOME", "/home/staff", 1);
    EXPECT_EQ(KeyStore::defaultKeyFile(), "/home/staff/.local/state/tallyvane/keys/secret_encryption_key");

    // The order must match that of saved above, as both are read with the same index.
    const char* names[] = {"TALLYVANE_KEY_FILE", "XDG_STATE_HOME", "HOME"};
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            ::setenv(names[i], savedText[i].c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

}  // namespace
}  // namespace tallyvane::crypto
