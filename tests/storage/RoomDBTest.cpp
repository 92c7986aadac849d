/*
 * Runs RoomDB against real SQLite files in a temporary folder and checks what it creates,
 * migrates, refuses and returns. Tests that need a special starting file prepare it through a
 * plain SQLite connection or by changing its bytes, and close it before RoomDB uses it.
 * Constructing RoomDB is not where failures are expected: they come from the first DAO call, so a
 * test has to make one before it looks at the outcome. The results are then read through a second
 * connection, from the raw bytes or from the recorded log.
 */
#include "core/storage/RoomDB.h"

#include "tests/fixtures/TempFolder.h"
#include "tests/storage/StorageTestSupport.h"
#include "tests/support/RecordingLogSink.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace tallyvane::storage {
namespace {

using namespace std::chrono;
using ::testing::HasSubstr;

utility::Instant at(std::int64_t millis) {
    return utility::Instant{milliseconds(millis)};
}

// The remaining fields follow from the arguments: row(1, 1000, ...) is updated at 1001, expires at
// 2000 and has the json {"id":1}. Two calls with equal arguments therefore give equal rows, and no
// two times in a row are the same, so swapped columns would show.
OldPrintTaskEntity row(std::int64_t id, std::int64_t createdAt, std::int32_t requestNumber,
                       std::optional<std::string> organizationId,
                       std::optional<std::string> robotServiceName) {
    return {.id = id,
            .createdAt = at(createdAt),
            .updatedAt = at(createdAt + 1),
            .requestNumber = requestNumber,
            .expiration = at(createdAt + 1000),
            .json = "{\"id\":" + std::to_string(id) + "}",
            .robotServiceName = std::move(robotServiceName),
            .remotePrintId = std::nullopt,
            .organizationId = std::move(organizationId)};
}

// A missing file gives an empty string, just as an empty file does, so a comparison means
// something only if the expected bytes are not empty.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class RoomDBTest : public ::testing::Test {
protected:
    fixtures::TempFolder folder;
    // Just a path; nothing exists there until a test creates it. It is built from `folder` and
    // must stay declared after it.
    std::filesystem::path file = folder / "DB.db";

    // A file as an older release left it, with one row.
    void makeOldFile(int version) {
        // Closed when the function returns, so RoomDB later finds a finished file with no other
        // connection on it.
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        std::string columns =
            "`id` INTEGER NOT NULL, `createdAt` INTEGER NOT NULL, `updatedAt` INTEGER NOT NULL, "
            "`requestNumber` "
            "INTEGER NOT NULL DEFAULT 0, `expiration` INTEGER NOT NULL, `json` TEXT NOT NULL";
        // Version 1 lacks three of today's columns and version 2 just robotServiceName, which is
        // missing from both.
        if (version >= 2) columns += ", `remotePrintId` TEXT, `organizationId` TEXT";
        db.exec("CREATE TABLE `OldPrintTaskEntity` (" + columns + ", PRIMARY KEY(`id`))");
        db.exec("CREATE TABLE room_master_table (id INTEGER PRIMARY KEY,identity_hash TEXT)");
        // The migration test expects RoomDB::kIdentityHash in this row afterwards, so the old hash
        // has to be replaced.
        db.exec("INSERT INTO room_master_table VALUES(42, 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa')");
        db.exec(
            "INSERT INTO OldPrintTaskEntity (id, createdAt, updatedAt, requestNumber, expiration, json) "
            "VALUES "
            "(7, 1000, 1000, 3, 999999999999999, '{\"id\":7}')");
        // Gives the version 2 row a value whose survival can be checked; a version 1 row must end
        // up with null there.
        if (version >= 2) db.exec("UPDATE OldPrintTaskEntity SET organizationId = 'org-1'");
        db.exec("PRAGMA user_version = " + std::to_string(version));
    }
};

TEST_F(RoomDBTest, FreshFileIsCreatedAtVersionThreeInWriteAheadMode) {
    RoomDB db(file);
    // The call is needed to have the file opened and set up. Zero deleted rows also shows that it
    // starts empty.
    EXPECT_EQ(db.oldPrintTaskDAO().deleteAll(), 0);
    SQLite::Database check(file.string());
    EXPECT_EQ(check.execAndGet("PRAGMA user_version").getInt(), 3);
    // The journal mode is stored in the file, so a second connection sees what RoomDB chose.
    EXPECT_EQ(check.execAndGet("PRAGMA journal_mode").getString(), "wal");
    EXPECT_EQ(check.execAndGet("SELECT identity_hash FROM room_master_table WHERE id = 42").getString(),
              RoomDB::kIdentityHash);
}

TEST_F(RoomDBTest, FreshFileIsPrivateToTheUser) {
    // Under this mask a file made with the usual 0644 mode would stay readable by others. A
    // stricter mask inherited from the caller could make the test pass by accident.
    const mode_t oldMask = ::umask(022);
    {
        RoomDB db(file);
        db.oldPrintTaskDAO().upsert(row(1, 1000, 1, "A", std::nullopt));
        struct stat info {};
        // Checked while `db` is still open, because a clean close removes the write-ahead log.
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // The write-ahead log carries the data too, and takes the database's mode.
        ASSERT_EQ(::stat((file.string() + "-wal").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    ::umask(oldMask);
}

TEST_F(RoomDBTest, DamagedFileIsReportedAndLeftAsItWas) {
    {
        RoomDB db(file);
        // Enough rows to fill several pages. Leaving the scope closes the database, which moves
        // the log's content into the main file before its bytes are taken.
        for (std::int64_t id = 1; id <= 300; ++id)
            db.oldPrintTaskDAO().upsert(row(id, 1000 + id, 1, "A", std::nullopt));
    }
    std::string bytes = fileBytes(file);
    // SQLite's default page size. Pages count from one, so the third covers bytes 8192 to 12287.
    const std::size_t pageSize = 4096;
    ASSERT_GT(bytes.size(), 4 * pageSize);
    // The third page holds table rows; its header and cells become noise.
    for (std::size_t i = 2 * pageSize; i < 3 * pageSize; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    ::tallyvane::testing::RecordingLogSink log;
    RoomDB db(file);
    EXPECT_THAT([&] { db.oldPrintTaskDAO().getAll("A", std::nullopt); },
                ::testing::ThrowsMessage<DatabaseOpenError>(HasSubstr("is damaged")));
    // ElementsAre with one matcher asks for exactly one error in the log, not merely for one that
    // fits.
    EXPECT_THAT(log.messages(utility::LogLevel::ERROR),
                ::testing::ElementsAre(::testing::AllOf(HasSubstr(file.string()), HasSubstr("is damaged"))));
    EXPECT_EQ(fileBytes(file), bytes);
}

// A healthy file the check cannot run on: SQLite has to make the write-ahead log beside it and cannot. Both
// ways work as root too, where a folder without its write permission stops nothing by itself.
enum class LogBlock { LogPathIsAFolder, ReadOnlyDataFolder };

struct UncheckableCase {
    const char* name;
    LogBlock block;
};

void PrintTo(const UncheckableCase& c, std::ostream* out) {
    *out << c.name;
}

class RoomDBUncheckableTest : public RoomDBTest, public ::testing::WithParamInterface<UncheckableCase> {};

TEST_P(RoomDBUncheckableTest, AFileTheCheckCannotRunOnIsReportedAsSuchNotAsDamaged) {
    {
        RoomDB db(file);
        db.oldPrintTaskDAO().upsert(row(1, 1000, 1, "A", std::nullopt));
    }
    ASSERT_FALSE(std::filesystem::exists(file.string() + "-wal")) << "a clean close leaves no log behind";
    const std::string bytes = fileBytes(file);
    // Stays empty in the case that does not need it, and can be ended early, before the file is
    // read back.
    std::optional<testing::UnwritableFolder> unwritable;
    if (GetParam().block == LogBlock::LogPathIsAFolder) {
        // With a folder in its place, SQLite cannot open the log as a file.
        ASSERT_TRUE(std::filesystem::create_directory(file.string() + "-wal"));
    } else {
        unwritable.emplace(folder.path());
        if (!unwritable->usable()) GTEST_SKIP() << "this machine cannot make a folder read-only";
    }

    ::tallyvane::testing::RecordingLogSink log;
    RoomDB db(file);
    // Used for both the exception and the log entry. Ruling out "damaged" matters, as the data is
    // intact and the user should not be told otherwise.
    const auto namesTheFileAndTheCause = ::testing::AllOf(
        HasSubstr(file.string()), HasSubstr("could not be checked"), ::testing::Not(HasSubstr("damaged")));
    EXPECT_THAT([&] { db.oldPrintTaskDAO().getAll("A", std::nullopt); },
                ::testing::ThrowsMessage<DatabaseOpenError>(namesTheFileAndTheCause));
    EXPECT_THAT(log.messages(utility::LogLevel::ERROR), ::testing::ElementsAre(namesTheFileAndTheCause));
    unwritable.reset();
    EXPECT_EQ(fileBytes(file), bytes);
}

INSTANTIATE_TEST_SUITE_P(Blocks, RoomDBUncheckableTest,
                         ::testing::Values(UncheckableCase{"LogPathIsAFolder", LogBlock::LogPathIsAFolder},
                                           UncheckableCase{"ReadOnlyDataFolder",
                                                           LogBlock::ReadOnlyDataFolder}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MigrationCase {
    const char* name;
    int version;
    std::vector<std::string> columnsAfter;  // in the file's order
    std::optional<std::string> organizationOfOldRow;
};

class RoomDBMigrationTest : public RoomDBTest, public ::testing::WithParamInterface<MigrationCase> {};

TEST_P(RoomDBMigrationTest, OldFileOpensAtVersionThreeKeepingItsRows) {
    makeOldFile(GetParam().version);
    RoomDB db(file);
    // This first use triggers the migration, and it fills organizationId and robotServiceName, so
    // it also shows that the added columns can be written.
    db.oldPrintTaskDAO().upsert(row(8, 2000, 1, "org-2", "svc"));
    EXPECT_EQ(db.oldPrintTaskDAO().getAll("org-2", std::nullopt).size(), 1u);

    SQLite::Database check(file.string());
    EXPECT_EQ(check.execAndGet("PRAGMA user_version").getInt(), 3);
    EXPECT_EQ(check.execAndGet("PRAGMA journal_mode").getString(), "wal");
    EXPECT_EQ(check.execAndGet("SELECT identity_hash FROM room_master_table WHERE id = 42").getString(),
              RoomDB::kIdentityHash);
    // table_info gives one row per column in table order. Columns added later go to the end, which
    // is why the expected lists have the new ones last.
    std::vector<std::string> columns;
    SQLite::Statement info(check, "PRAGMA table_info(`OldPrintTaskEntity`)");
    while (info.executeStep()) columns.push_back(info.getColumn("name").getString());
    EXPECT_EQ(columns, GetParam().columnsAfter);

    // Row 7 was written before the migration. Its json must be untouched, and the columns it never
    // had must be null and not empty text.
    SQLite::Statement old(check,
                          "SELECT json, robotServiceName IS NULL, remotePrintId IS NULL, organizationId FROM "
                          "OldPrintTaskEntity WHERE id = 7");
    ASSERT_TRUE(old.executeStep());
    EXPECT_EQ(old.getColumn(0).getString(), "{\"id\":7}");
    EXPECT_EQ(old.getColumn(1).getInt(), 1);
    EXPECT_EQ(old.getColumn(2).getInt(), 1);
    std::optional<std::string> organization;
    if (!old.getColumn(3).isNull()) organization = old.getColumn(3).getString();
    EXPECT_EQ(organization, GetParam().organizationOfOldRow);
}

// The columns that versions 1 and 2 share, in the order makeOldFile creates them; the two lists
// must be changed together.
const std::vector<std::string> kBaseColumns{"id",         "createdAt", "updatedAt", "requestNumber",
                                            "expiration", "json"};

std::vector<std::string> withColumns(std::vector<std::string> columns, const std::vector<std::string>& more) {
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
}

INSTANTIATE_TEST_SUITE_P(
    Versions, RoomDBMigrationTest,
    ::testing::Values(
        MigrationCase{"FromOne", 1,
                      withColumns(kBaseColumns, {"remotePrintId", "organizationId", "robotServiceName"}),
                      std::nullopt},
        MigrationCase{"FromTwo", 2,
                      withColumns(kBaseColumns, {"remotePrintId", "organizationId", "robotServiceName"}),
                      "org-1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomDBTest, ReadRunsBesideAnOpenWrite) {
    RoomDB db(file);
    db.oldPrintTaskDAO().upsert(row(1, 1000, 1, "A", std::nullopt));
    // A read from inside a write transaction would deadlock if reads queued behind writes; it sees the
    // last committed state instead.
    std::size_t seen = 99;
    // `seen` starts at 99, which this table cannot yield, so a callback that never ran would be
    // noticed. The delete is not yet committed when the read runs, so the read still counts one
    // row; once write() has returned, the table is empty.
    db.write([&](SQLite::Database& writer) {
        writer.exec("DELETE FROM OldPrintTaskEntity");
        seen = db.oldPrintTaskDAO().getAll("A", std::nullopt).size();
    });
    EXPECT_EQ(seen, 1u);
    EXPECT_TRUE(db.oldPrintTaskDAO().getAll("A", std::nullopt).empty());
}

TEST_F(RoomDBTest, NewerFileIsRefusedAndLeftByteForByte) {
    makeOldFile(2);
    {
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA user_version = 4");
    }
    std::string before = fileBytes(file);
    RoomDB db(file);
    EXPECT_THAT([&] { db.oldPrintTaskDAO().deleteAll(); },
                ::testing::ThrowsMessage<DatabaseOpenError>(HasSubstr("from 4 to 3")));
    // Even a switch to write-ahead mode would change the file's header, so the version has to be
    // checked before anything is written.
    EXPECT_EQ(fileBytes(file), before);
}

struct IdentityCase {
    const char* name;
    std::optional<std::string> storedIdentity;  // absent: the master table is dropped
    bool opens;
};

class RoomDBIdentityTest : public RoomDBTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(RoomDBIdentityTest, OpensOnlyWithAKnownIdentity) {
    // The temporary RoomDB is gone at the end of the statement, so the file is closed before the
    // plain connection alters it.
    RoomDB(file).oldPrintTaskDAO().upsert(row(1, 1000, 1, "A", std::nullopt));
    {
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
        if (GetParam().storedIdentity)
            db.exec("UPDATE room_master_table SET identity_hash = '" + *GetParam().storedIdentity + "'");
        else
            db.exec("DROP TABLE room_master_table");
    }
    RoomDB reopened(file);
    if (!GetParam().opens) {
        // The message has to name the expected hash, which tells this refusal from other open
        // errors.
        EXPECT_THAT([&] { reopened.oldPrintTaskDAO().deleteAll(); },
                    ::testing::ThrowsMessage<DatabaseOpenError>(HasSubstr(RoomDB::kIdentityHash)));
        return;
    }
    EXPECT_EQ(reopened.oldPrintTaskDAO().getAll("A", std::nullopt).size(), 1u);
    SQLite::Database check(file.string());
    // A known older hash is accepted and left as it is, while a missing master table is written
    // again with the current one.
    std::string expected = GetParam().storedIdentity.value_or(RoomDB::kIdentityHash);
    EXPECT_EQ(check.execAndGet("SELECT identity_hash FROM room_master_table WHERE id = 42").getString(),
              expected);
}

INSTANTIATE_TEST_SUITE_P(Identities, RoomDBIdentityTest,
                         ::testing::Values(IdentityCase{"Current", RoomDB::kIdentityHash, true},
                                           IdentityCase{"Legacy", RoomDB::kLegacyIdentityHash, true},
                                           IdentityCase{"Foreign", "ffffffffffffffffffffffffffffffff", false},
                                           IdentityCase{"MissingMasterTableIsWritten", std::nullopt, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomDBTest, UnversionedFileWithAForeignTableIsRolledBack) {
    {
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // The version is still 0, as in a new file, but a table of the same name with other
        // columns is already there.
        db.exec("CREATE TABLE `OldPrintTaskEntity` (`id` TEXT)");
    }
    RoomDB db(file);
    EXPECT_THAT([&] { db.oldPrintTaskDAO().deleteAll(); },
                ::testing::ThrowsMessage<DatabaseOpenError>(HasSubstr("Expected:\n")));
    SQLite::Database check(file.string());
    // Neither the version nor the master table may remain from the failed attempt, so the next
    // open meets the same file again.
    EXPECT_EQ(check.execAndGet("PRAGMA user_version").getInt(), 0);
    EXPECT_EQ(
        check.execAndGet("SELECT count(*) FROM sqlite_master WHERE name = 'room_master_table'").getInt(), 0);
}

TEST_F(RoomDBTest, UpsertTwiceKeepsOneRowWithTheSecondValues) {
    RoomDB db(file);
    db.oldPrintTaskDAO().upsert(row(9007199254740993, 1000, 1, "org", std::nullopt));
    // Differs from the first row in its times, request number and service name. The id is 2^53 +
    // 1, which would change if it passed through a double.
    OldPrintTaskEntity second = row(9007199254740993, 5000, 2, "org", "svc");
    db.oldPrintTaskDAO().upsert(second);
    EXPECT_THAT(db.oldPrintTaskDAO().getAll("org", std::nullopt), ::testing::ElementsAre(second));
}

struct SelectionCase {
    const char* name;
    std::optional<std::string> organizationId;
    std::optional<std::string> robotServiceName;
    std::vector<std::int64_t> expectedIds;
};

class RoomDBSelectionTest : public RoomDBTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(RoomDBSelectionTest, SelectsByOrganizationOrServerNewestFirst) {
    RoomDB db(file);
    // Rows 2 and 3 share the time 3000, so the request number decides, and 5 comes before 1. Row 4
    // differs from "svc" in case alone. Row 1 matches both "A" and "svc" but may be returned once.
    // Row 2 has no service name, and a null argument must not select it.
    db.oldPrintTaskDAO().upsert(row(1, 1000, 1, "A", "svc"));
    db.oldPrintTaskDAO().upsert(row(2, 3000, 1, "A", std::nullopt));
    db.oldPrintTaskDAO().upsert(row(3, 3000, 5, "B", "svc"));
    db.oldPrintTaskDAO().upsert(row(4, 2000, 1, "B", "Svc"));
    std::vector<std::int64_t> ids;
    for (const auto& found :
         db.oldPrintTaskDAO().getAll(GetParam().organizationId, GetParam().robotServiceName))
        ids.push_back(found.id);
    EXPECT_EQ(ids, GetParam().expectedIds);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, RoomDBSelectionTest,
    ::testing::Values(SelectionCase{"OrganizationOnly", "A", std::nullopt, {2, 1}},
                      SelectionCase{"ServerOnlyCaseSensitive", std::nullopt, "svc", {3, 1}},
                      SelectionCase{"EitherMatchesOnce", "A", "svc", {3, 2, 1}},
                      SelectionCase{"EqualTimesHigherNumberFirst", "B", "svc", {3, 4, 1}},
                      SelectionCase{"NeitherSelectsNothing", std::nullopt, std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomDBTest, DeleteExpiredTakesRowsAtTheirExactExpiration) {
    RoomDB db(file);
    db.oldPrintTaskDAO().upsert(row(1, 1000, 1, "A", std::nullopt));  // expires at 2000
    db.oldPrintTaskDAO().upsert(row(2, 1001, 1, "A", std::nullopt));  // expires at 2001
    // The limit is inclusive: at 1999 nothing goes, at 2000 row 1 does. A null time deletes
    // nothing although row 2 is still there, as the final deleteAll confirms by counting one.
    EXPECT_EQ(db.oldPrintTaskDAO().deleteExpired(at(1999)), 0);
    EXPECT_EQ(db.oldPrintTaskDAO().deleteExpired(at(2000)), 1);
    EXPECT_EQ(db.oldPrintTaskDAO().deleteExpired(std::nullopt), 0);
    EXPECT_EQ(db.oldPrintTaskDAO().deleteAll(), 1);
}

TEST(RoomTypeConvertersTest, MillisecondsRoundDownAndNullStaysNull) {
    EXPECT_EQ(RoomTypeConverters::toDate(-1), utility::Instant{} - 1ms);
    EXPECT_EQ(RoomTypeConverters::fromDate(utility::Instant{} - 1ms), -1);
    // Rounding goes toward the past: one nanosecond before the epoch is -1, where a plain
    // duration_cast would give 0.
    EXPECT_EQ(RoomTypeConverters::fromDate(utility::Instant{} - 1ns), -1);
    EXPECT_EQ(RoomTypeConverters::fromDate(utility::Instant{} + 999999ns), 0);
    EXPECT_EQ(RoomTypeConverters::fromDate(std::nullopt), std::nullopt);
    EXPECT_EQ(RoomTypeConverters::toDate(std::nullopt), std::nullopt);
    // As nanoseconds this would be about 10^21, more than a signed 64-bit count can hold, so the
    // result stops at the maximum instead of wrapping. The old rows of makeOldFile have this same
    // number as their expiration.
    EXPECT_EQ(RoomTypeConverters::toDate(999999999999999),
              utility::Instant::max());  // beyond the range: held
}

}  // namespace
}  // namespace tallyvane::storage
