/*
 * Tests DataStoreRepository over a real preference file: what it stores, which values it seals,
 * and what it reports when something fails. Operations are awaited from `main` while the
 * repository is given the pool's executor, and onDisk reads the file through a new PreferenceFile,
 * so that it does not depend on anything `store` holds. A failure comes back inside the result as
 * an exception pointer, and an ERROR line is expected with it. The parameterised suites run a
 * table of operations against a failing store and try several kinds of settings that cannot be
 * read.
 */
#include "core/storage/DataStoreRepository.h"

#include "core/crypto/Aes.h"
#include "core/crypto/CryptoErrors.h"
#include "core/utility/Base64.h"
#include "core/utility/IoPool.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/storage/StorageTestSupport.h"
#include "tests/support/RecordingLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <thread>

namespace tallyvane::storage {
namespace {

using testing::awaitOn;
using ::testing::Contains;
using ::testing::ElementsAre;
using testing::fileBytes;
using ::testing::HasSubstr;
using testing::inodeOf;
using ::testing::Not;
using utility::Awaitable;
using utility::LogLevel;

models::UserSettings someSettings() {
    models::UserSettings settings;
    settings.timeFormat = models::TimeFormat::TWENTY_FOUR_HOUR;
    settings.fullScreen = true;
    settings.robotServerConnectionConfigs = {{.serviceName = "Zorv-1", .password = "pw", .name = "Front"}};
    // A copy of the first list entry, so the list has to be filled before this line.
    settings.currentRobotServerConnectionConfig = settings.robotServerConnectionConfigs[0];
    return settings;
}

class DataStoreRepositoryTest : public ::testing::Test {
protected:
    fixtures::TempFolder folder;
    std::filesystem::path path = folder / "settings.preferences_pb";
    crypto::KeyStore keyStore{folder / "keys" / "secret_encryption_key"};
    utility::IoPool pool{2};
    utility::asio::io_context main;
    // The path is given as a callback, not as a value. UnresolvableDataFolderIsReported uses this
    // to make the lookup itself fail.
    PreferenceFile store{[this] { return path; }};
    DataStoreRepository repository{store, keyStore, pool.executor()};
    ::tallyvane::testing::RecordingLogSink log;

    // Runs before any member is destroyed, so the pool stops while the repository, its store and
    // the log still exist.
    void TearDown() override { pool.stop(); }

    template <class T>
    T await(Awaitable<T> operation) {
        return awaitOn(main, std::move(operation));
    }

    // The file as another reader sees it.
    PreferenceSnapshot onDisk() {
        return PreferenceFile([this] { return path; }).read();
    }
};

TEST_F(DataStoreRepositoryTest, FreshInstallationHasNothingStoredAndPrintingEnabled) {
    EXPECT_EQ(await(repository.getUserSettings()).value(), std::nullopt);
    EXPECT_EQ(await(repository.getFbMobileTokenSaved()).value(), std::nullopt);
    EXPECT_EQ(await(repository.getNextRemotePrintStartId("42")).value(), std::nullopt);
    EXPECT_EQ(await(repository.getPrintTaskResetDate()).value(), std::nullopt);
    EXPECT_EQ(await(repository.getPrintRequestNumber()).value(), std::nullopt);
    // Unlike the getters above, this one has a default: with nothing stored it answers true.
    EXPECT_EQ(await(repository.getPrintEnabled()).value(), true);
    // Reading alone must not create the file.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DataStoreRepositoryTest, EveryValueSurvivesAFreshStoreOverTheSameFile) {
    ASSERT_TRUE(await(repository.setUserSettings(someSettings())));
    ASSERT_TRUE(await(repository.setFbMobileTokenSaved("token-1")));
    ASSERT_TRUE(await(repository.setNextRemotePrintStartId("42", "cursor-9")));
    // Larger than a 32-bit integer can hold (2'147'483'647), so a narrower type on the way would
    // change it.
    ASSERT_TRUE(await(repository.setPrintTaskResetDate(1'714'521'600'123)));
    ASSERT_TRUE(await(repository.setPrintRequestNumber(-17)));
    ASSERT_TRUE(await(repository.setPrintEnabled(false)));

    PreferenceFile reopened([this] { return path; });
    // Uses the same key store, because the settings and the token open just under the key that
    // sealed them.
    DataStoreRepository other(reopened, keyStore, pool.executor());
    EXPECT_EQ(await(other.getUserSettings()).value(), someSettings());
    EXPECT_EQ(await(other.getFbMobileTokenSaved()).value(), "token-1");
    EXPECT_EQ(await(other.getNextRemotePrintStartId("42")).value(), "cursor-9");
    EXPECT_EQ(await(other.getNextRemotePrintStartId("43")).value(), std::nullopt);
    EXPECT_EQ(await(other.getPrintTaskResetDate()).value(), 1'714'521'600'123);
    EXPECT_EQ(await(other.getPrintRequestNumber()).value(), -17);
    // False is not the default, so this answer has to come from the file.
    EXPECT_EQ(await(other.getPrintEnabled()).value(), false);
    ASSERT_TRUE(await(other.setPrintEnabled(true)));
    EXPECT_EQ(await(other.getPrintEnabled()).value(), true);

    // The cursor key is the prefix and the id, nothing between.
    EXPECT_EQ(onDisk().getString("NEXT_REMOTE_PRINT_START_ID_42"), "cursor-9");
}

TEST_F(DataStoreRepositoryTest, SettingsAndTokenAreStoredSealedAndDifferBetweenWritesOfTheSameValue) {
    ASSERT_TRUE(await(repository.setUserSettings(someSettings())));
    ASSERT_TRUE(await(repository.setFbMobileTokenSaved("push-token-secret")));
    // Copied out now, because the next save replaces the stored text.
    std::string first = *onDisk().getString("USER_SETTINGS");
    ASSERT_TRUE(await(repository.setUserSettings(someSettings())));
    std::string second = *onDisk().getString("USER_SETTINGS");

    // Sealing the same settings twice has to give different texts, so comparing stored texts does
    // not tell whether the settings changed.
    EXPECT_NE(first, second);
    for (const std::string& sealed : {first, second, *onDisk().getString("FB_MOBILE_TOKEN_SAVED")}) {
        EXPECT_TRUE(utility::decodeBase64(sealed).has_value()) << sealed;
        EXPECT_THAT(sealed, Not(HasSubstr("timeFormat")));
    }
    // The raw file is searched too, since the checks above look just at the values of two keys.
    std::string bytes = fileBytes(path);
    EXPECT_THAT(bytes, Not(HasSubstr("Zorv-1")));
    EXPECT_THAT(bytes, Not(HasSubstr("push-token-secret")));
    // Opens the stored text without the repository. This fixes the format: the settings' JSON,
    // passed through encryptAES with this key store.
    EXPECT_EQ(models::JsonToUserSettings(crypto::decryptAES(second, keyStore)), someSettings());
}

// Sealing the same text twice gives different bytes, so an unchanged file means that the second
// save was skipped, not that it wrote the same content again. The repository therefore has to
// compare the token in plain form.
TEST_F(DataStoreRepositoryTest, SavingTheSameTokenAgainDoesNotWriteTheFile) {
    ASSERT_TRUE(await(repository.setFbMobileTokenSaved("t")));
    ino_t written = inodeOf(path);
    std::string bytes = fileBytes(path);
    EXPECT_TRUE(await(repository.setFbMobileTokenSaved("t")));
    EXPECT_EQ(inodeOf(path), written);
    EXPECT_EQ(fileBytes(path), bytes);
    EXPECT_TRUE(await(repository.setFbMobileTokenSaved("u")));
    // A real write is expected to put a new file in place of the old one, which shows as a new
    // inode number.
    EXPECT_NE(inodeOf(path), written);
    EXPECT_EQ(await(repository.getFbMobileTokenSaved()).value(), "u");
}

TEST_F(DataStoreRepositoryTest, ResultComesBackOnTheCallersThread) {
    std::thread::id caller = std::this_thread::get_id();
    auto check = [&]() -> Awaitable<bool> {
        auto stored = co_await repository.setPrintRequestNumber(3);
        // The coroutine has to resume on the thread that awaits it, although the repository was
        // given the pool's executor. A failed save makes the answer false as well.
        co_return stored&& std::this_thread::get_id() == caller;
    };
    EXPECT_TRUE(await(check()));
}

// Cursors that count as blank. Storing one has to remove the key, as storing null does.
struct BlankCursorCase {
    const char* name;
    std::optional<std::string> cursor;
};

class BlankCursorTest : public DataStoreRepositoryTest,
                        public ::testing::WithParamInterface<BlankCursorCase> {};

TEST_P(BlankCursorTest, BlankCursorRemovesOnlyThatOrganizationsKey) {
    ASSERT_TRUE(await(repository.setNextRemotePrintStartId("A", "123")));
    ASSERT_TRUE(await(repository.setNextRemotePrintStartId("B", "456")));
    EXPECT_EQ(await(repository.getNextRemotePrintStartId("A")).value(), "123");

    ASSERT_TRUE(await(repository.setNextRemotePrintStartId("A", GetParam().cursor)));
    EXPECT_EQ(await(repository.getNextRemotePrintStartId("A")).value(), std::nullopt);
    // The keys of the two organisations differ just in the id at the end, so this shows that the
    // removal took the exact key.
    EXPECT_EQ(await(repository.getNextRemotePrintStartId("B")).value(), "456");
    // Asks the file itself, because the getter could also answer "nothing" for a blank text that
    // was still stored.
    EXPECT_FALSE(onDisk().contains("NEXT_REMOTE_PRINT_START_ID_A"));
}

INSTANTIATE_TEST_SUITE_P(Cursors, BlankCursorTest,
                         ::testing::Values(BlankCursorCase{"Null", std::nullopt},
                                           BlankCursorCase{"Empty", ""},
                                           BlankCursorCase{"SpacesOnly", "   "}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every operation, with the message it logs on failure; `failed` runs it and tells whether it reported an
// error.
struct OperationCase {
    const char* name;
    // The exact log text, including the organisation id where the operation takes one.
    const char* message;
    std::function<Awaitable<bool>(DataStoreRepository&)> failed;
};

// Reduces results of different types to one bool, so that getters and setters fit the same table.
// The awaitable is taken by value and so lives in the coroutine's frame until it has been awaited.
template <class Result>
Awaitable<bool> hasError(Awaitable<Result> operation) {
    Result result = co_await std::move(operation);
    co_return result.has_error();
}

const OperationCase kOperations[] = {
    {"SetUserSettings", "Failed setUserSettings", [](auto& r) { return hasError(r.setUserSettings({})); }},
    {"GetUserSettings", "Failed getUserSettings", [](auto& r) { return hasError(r.getUserSettings()); }},
    {"SetFbMobileToken", "Failed setFbMobileToken",
     [](auto& r) { return hasError(r.setFbMobileTokenSaved("t")); }},
    {"GetFbMobileToken", "Failed getFbMobileToken",
     [](auto& r) { return hasError(r.getFbMobileTokenSaved()); }},
    {"SetCursor", "Failed setNextRemotePrintStartId for org 42",
     [](auto& r) { return hasError(r.setNextRemotePrintStartId("42", "c")); }},
    {"GetCursor", "Failed getNextRemotePrintStartId for org 42",
     [](auto& r) { return hasError(r.getNextRemotePrintStartId("42")); }},
    {"SetResetDate", "Failed setPrintTaskResetDate",
     [](auto& r) { return hasError(r.setPrintTaskResetDate(1)); }},
    {"GetResetDate", "Failed getPrintTaskResetDate",
     [](auto& r) { return hasError(r.getPrintTaskResetDate()); }},
    {"SetRequestNumber", "Failed setPrintRequestNumber",
     [](auto& r) { return hasError(r.setPrintRequestNumber(1)); }},
    {"GetRequestNumber", "Failed getPrintRequestNumber",
     [](auto& r) { return hasError(r.getPrintRequestNumber()); }},
    {"SetPrintEnabled", "Failed setPrintEnabled", [](auto& r) { return hasError(r.setPrintEnabled(true)); }},
    {"GetPrintEnabled", "Failed getPrintEnabled", [](auto& r) { return hasError(r.getPrintEnabled()); }},
};

class FailingStoreTest : public DataStoreRepositoryTest, public ::testing::WithParamInterface<OperationCase> {
protected:
    void expectReportedAndLogged(DataStoreRepository& subject) {
        EXPECT_TRUE(await(GetParam().failed(subject)));
        auto lines = log.lines();
        // ASSERT returns from this helper and not from the test that called it, so the caller's
        // own checks still run.
        ASSERT_FALSE(lines.empty());
        // Looks at the last line, which leaves room for other lines logged before the failure was
        // reported.
        EXPECT_EQ(lines.back().level, LogLevel::ERROR);
        EXPECT_EQ(lines.back().message, GetParam().message);
        EXPECT_TRUE(lines.back().hasError);
    }
};

TEST_P(FailingStoreTest, CorruptFileIsReportedAndLeftAsItWas) {
    std::ofstream(path, std::ios::binary) << "\xff\xff\xff not a preference map";
    std::string before = fileBytes(path);
    expectReportedAndLogged(repository);
    // The table contains setters too: a save must not replace a file it could not read with a new
    // one, or the old content would be lost.
    EXPECT_EQ(fileBytes(path), before);
}

TEST_P(FailingStoreTest, UnresolvableDataFolderIsReported) {
    // The path callback throws before there is a file to open. The exception has to end up in the
    // result and must not escape through the coroutine.
    PreferenceFile nowhere(
        []() -> std::filesystem::path { throw std::invalid_argument("Required value was null."); });
    DataStoreRepository subject(nowhere, keyStore, pool.executor());
    expectReportedAndLogged(subject);
}

INSTANTIATE_TEST_SUITE_P(Operations, FailingStoreTest, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataStoreRepositoryTest, UnwritableFolderKeepsTheOldFileAndReportsTheFailure) {
    ASSERT_TRUE(await(repository.setPrintRequestNumber(1)));
    std::string before = fileBytes(path);
    testing::UnwritableFolder unwritable(folder.path());
    // Permission bits do not hold back every user, root for one. Where the folder stays writable,
    // the failure cannot be produced and the test is skipped.
    if (!unwritable.usable()) GTEST_SKIP() << "cannot make the folder unwritable here";

    auto result = await(repository.setPrintRequestNumber(2));
    ASSERT_TRUE(result.has_error());
    EXPECT_THROW(std::rethrow_exception(result.error()), std::system_error);
    EXPECT_THAT(log.messages(LogLevel::ERROR), ElementsAre("Failed setPrintRequestNumber"));
    EXPECT_EQ(fileBytes(path), before);
    // The value has to be 1 still: the refused 2 must be neither in the file nor in what the
    // repository answers from.
    EXPECT_EQ(await(repository.getPrintRequestNumber()).value(), 1);
}

TEST_F(DataStoreRepositoryTest, UnusableKeyFailsTheSaveAndLeavesTheStoredSettings) {
    ASSERT_TRUE(await(repository.setUserSettings(someSettings())));
    std::string before = fileBytes(path);
    // Damages the key after it has already worked once. The next save is expected to fail, so it
    // must not go on with a key remembered from the first save.
    std::ofstream(keyStore.keyFile(), std::ios::binary | std::ios::trunc) << "short";

    auto result = await(repository.setUserSettings({}));
    ASSERT_TRUE(result.has_error());
    EXPECT_THROW(std::rethrow_exception(result.error()), crypto::KeyStoreException);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_THAT(log.messages(LogLevel::ERROR), Contains("Failed setUserSettings"));
}

// Stored settings texts that do not open, each made by the test.
struct UnreadableCase {
    const char* name;
    // `own` is the fixture's key store; `scratch` is a path under which a case may create files of
    // its own.
    std::function<std::string(const crypto::KeyStore& own, const std::filesystem::path& scratch)> make;
};

std::string notBase64(const crypto::KeyStore&, const std::filesystem::path&) {
    // Spaces and exclamation marks are outside the base64 alphabet, so this fails at decoding,
    // before any key is used.
    return "not base64 !!";
}

std::string tooShortForItsIv(const crypto::KeyStore&, const std::filesystem::path&) {
    // Valid base64, but four characters of 6 bits make just 3 bytes, fewer than an AES
    // initialisation vector needs.
    return "AAAA";
}

// The content is valid settings JSON, so the key is the one thing that does not fit.
std::string sealedUnderAnotherKey(const crypto::KeyStore&, const std::filesystem::path& scratch) {
    crypto::KeyStore other(scratch / "other-key");
    std::string json = models::UserSettings{}.toJson();
    return crypto::encryptAES(json, other);
}

std::string sealedTextThatIsNotSettings(const crypto::KeyStore& own, const std::filesystem::path&) {
    // Sealed with the right key, so it opens; the failure comes from parsing, because the JSON has
    // no closing brace.
    return crypto::encryptAES("{\"timeFormat\":42", own);
}

class UnreadableSettingsTest : public DataStoreRepositoryTest,
                               public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableSettingsTest, IsAnErrorAndSurvivesTheNextSave) {
    std::string unreadable = GetParam().make(keyStore, folder / "scratch");
    // Written through the store directly, since the repository would seal the text first.
    store.edit([&](PreferenceSnapshot& s) { s.setString("USER_SETTINGS", unreadable); });

    auto read = await(repository.getUserSettings());
    EXPECT_TRUE(read.has_error());
    EXPECT_THAT(log.messages(LogLevel::ERROR), ElementsAre("Failed getUserSettings"));
    // The failed read must leave the stored text as it was.
    EXPECT_EQ(onDisk().getString("USER_SETTINGS"), unreadable);

    ASSERT_TRUE(await(repository.setUserSettings(someSettings())));
    EXPECT_EQ(await(repository.getUserSettings()).value(), someSettings());
    // The first save moved the unreadable text aside. This second one replaces settings that can
    // be read, so it must not add them: the set still holds one entry.
    ASSERT_TRUE(await(repository.setUserSettings({})));
    std::vector<std::string> kept{unreadable};
    EXPECT_EQ(onDisk().getStringSet("USER_SETTINGS_UNREADABLE"), kept);
}

INSTANTIATE_TEST_SUITE_P(Blobs, UnreadableSettingsTest,
                         ::testing::Values(UnreadableCase{"NotBase64", &notBase64},
                                           UnreadableCase{"TooShortForItsIv", &tooShortForItsIv},
                                           UnreadableCase{"SealedUnderAnotherKey", &sealedUnderAnotherKey},
                                           UnreadableCase{"SealedTextThatIsNotSettings",
                                                          &sealedTextThatIsNotSettings}),
                         [](const auto& info) { return std::string(info.param.name); });

// A settings key holding a value of another type than the sealed text, stored by the test.
struct WrongTypeCase {
    const char* name;
    // Puts the value under USER_SETTINGS directly, past the repository.
    std::function<void(PreferenceSnapshot&)> store;
};

class WrongTypedSettingsTest : public DataStoreRepositoryTest,
                               public ::testing::WithParamInterface<WrongTypeCase> {};

TEST_P(WrongTypedSettingsTest, IsUnreadableUntilASaveReplacesItWithAWarning) {
    store.edit(GetParam().store);

    auto read = await(repository.getUserSettings());
    ASSERT_TRUE(read.has_error());
    // The type mismatch has to reach the caller as its own exception type, not as a decoding or
    // key error.
    EXPECT_THROW(std::rethrow_exception(read.error()), PreferenceTypeError);

    ASSERT_TRUE(await(repository.setUserSettings(someSettings())));
    EXPECT_THAT(log.messages(LogLevel::WARNING), Contains(HasSubstr("'USER_SETTINGS' held")));
    EXPECT_EQ(await(repository.getUserSettings()).value(), someSettings());
    // A value of another type is not set aside as an unreadable text is: the save replaces it, and
    // the warning is what remains of it.
    EXPECT_FALSE(onDisk().contains("USER_SETTINGS_UNREADABLE"));
}

INSTANTIATE_TEST_SUITE_P(
    Types, WrongTypedSettingsTest,
    ::testing::Values(WrongTypeCase{"Boolean",
                                    [](PreferenceSnapshot& s) { s.setBool("USER_SETTINGS", true); }},
                      WrongTypeCase{"Long", [](PreferenceSnapshot& s) { s.setLong("USER_SETTINGS", 7); }},
                      WrongTypeCase{"Integer", [](PreferenceSnapshot& s) { s.setInt("USER_SETTINGS", 7); }},
                      WrongTypeCase{"StringSet",
                                    [](PreferenceSnapshot& s) {
                                        s.setStringSet("USER_SETTINGS", {"a", "b"});
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::storage
