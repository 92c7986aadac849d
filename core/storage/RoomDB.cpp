/*
 * Stores print tasks in one SQLite table and refuses a file whose schema it cannot recognise. A
 * DAO call hands a lambda to write() or read(), which both go through ensureOpen(), where the file
 * is created, checked, migrated and verified before either connection is published. Writes share
 * m_writer and its kept statements under m_writeMutex; reads share m_reader under m_readMutex. The
 * open steps depend on their order: check, version test, write-ahead log, migration, identity
 * hash, reader. A failure in one of them throws and leaves both connections unset, so the next
 * call starts over.
 */
#include "core/storage/RoomDB.h"

#include "core/utility/FileDescriptor.h"
#include "core/utility/Log.h"
#include "core/utility/PrivateFiles.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <fcntl.h>

#include <cerrno>
#include <map>
#include <sstream>
#include <system_error>

namespace tallyvane::storage {

namespace {

constexpr const char* kCreateEntityTable =
    "CREATE TABLE IF NOT EXISTS `OldPrintTaskEntity` (`id` INTEGER NOT NULL, `createdAt` INTEGER NOT NULL, "
    "`updatedAt` INTEGER NOT NULL, `requestNumber` INTEGER NOT NULL DEFAULT 0, `expiration` INTEGER NOT "
    "NULL, "
    "`json` TEXT NOT NULL, `robotServiceName` TEXT, `remotePrintId` TEXT, `organizationId` TEXT, PRIMARY "
    "KEY(`id`))";
constexpr const char* kCreateMasterTable =
    "CREATE TABLE IF NOT EXISTS room_master_table (id INTEGER PRIMARY KEY,identity_hash TEXT)";

// Each step takes the schema one version up.
const std::vector<std::vector<const char*>> kMigrations = {
    {},  // nothing leads to version 1
    {"ALTER TABLE `OldPrintTaskEntity` ADD COLUMN `remotePrintId` TEXT DEFAULT NULL",
     "ALTER TABLE `OldPrintTaskEntity` ADD COLUMN `organizationId` TEXT DEFAULT NULL"},
    {"ALTER TABLE `OldPrintTaskEntity` ADD COLUMN `robotServiceName` TEXT DEFAULT NULL"},
};

struct ColumnInfo {
    std::string type;
    bool notNull;
    int primaryKeyPosition;
    std::optional<std::string> defaultValue;  // absent: any default will do

    std::string describe(const std::string& name) const {
        return "Column{name='" + name + "', type='" + type + "', notNull=" + (notNull ? "true" : "false") +
               ", primaryKeyPosition=" + std::to_string(primaryKeyPosition) + ", defaultValue='" +
               defaultValue.value_or("undefined") + "'}";
    }
};

struct TableInfo {
    std::map<std::string, ColumnInfo> columns;
    int foreignKeys = 0;
    int indices = 0;

    std::string describe() const {
        std::string text = "TableInfo{name='OldPrintTaskEntity', columns={";
        bool first = true;
        for (const auto& [name, column] : columns) {
            text += (first ? "" : ", ") + column.describe(name);
            first = false;
        }
        return text + "}, foreignKeys=" + std::to_string(foreignKeys) +
               ", indices=" + std::to_string(indices) + "}";
    }
};

// The shape an existing table must have once it is migrated. Only requestNumber names a default: a
// migrated remotePrintId reports the default text NULL, while a freshly created one reports none,
// and both have to pass.
TableInfo expectedTable() {
    return {{{"id", {"INTEGER", true, 1, {}}},
             {"createdAt", {"INTEGER", true, 0, {}}},
             {"updatedAt", {"INTEGER", true, 0, {}}},
             {"requestNumber", {"INTEGER", true, 0, "0"}},
             {"expiration", {"INTEGER", true, 0, {}}},
             {"json", {"TEXT", true, 0, {}}},
             {"robotServiceName", {"TEXT", false, 0, {}}},
             {"remotePrintId", {"TEXT", false, 0, {}}},
             {"organizationId", {"TEXT", false, 0, {}}}},
            0,
            0};
}

TableInfo foundTable(SQLite::Database& db) {
    TableInfo found;
    SQLite::Statement columns(db, "PRAGMA table_info(`OldPrintTaskEntity`)");
    while (columns.executeStep()) {
        ColumnInfo column{columns.getColumn("type").getString(), columns.getColumn("notnull").getInt() != 0,
                          columns.getColumn("pk").getInt(), std::nullopt};
        if (!columns.getColumn("dflt_value").isNull())
            column.defaultValue = columns.getColumn("dflt_value").getString();
        found.columns.emplace(columns.getColumn("name").getString(), column);
    }
    SQLite::Statement keys(db, "PRAGMA foreign_key_list(`OldPrintTaskEntity`)");
    while (keys.executeStep()) ++found.foreignKeys;
    SQLite::Statement indices(db, "PRAGMA index_list(`OldPrintTaskEntity`)");
    while (indices.executeStep())
        if (indices.getColumn("origin").getString() == "c") ++found.indices;
    return found;
}

bool matches(const TableInfo& expected, const TableInfo& found) {
    if (expected.columns.size() != found.columns.size() || expected.foreignKeys != found.foreignKeys ||
        expected.indices != found.indices)
        return false;
    for (const auto& [name, column] : expected.columns) {
        auto other = found.columns.find(name);
        if (other == found.columns.end()) return false;
        const ColumnInfo& f = other->second;
        if (column.type != f.type || column.notNull != f.notNull ||
            column.primaryKeyPosition != f.primaryKeyPosition)
            return false;
        // One-sided: a default is compared only when the expected column names one. For
        // requestNumber a found default of 0 passes, while 1 or none fails.
        if (column.defaultValue && column.defaultValue != f.defaultValue) return false;
    }
    return true;
}

void validateSchema(SQLite::Database& db) {
    TableInfo expected = expectedTable();
    TableInfo found = foundTable(db);
    if (!matches(expected, found))
        throw DatabaseOpenError(
            "Migration didn't properly handle: OldPrintTaskEntity(com.velmora.userapp.shared.db.oldPrintTask."
            "OldPrintTaskEntity).\n Expected:\n" +
            expected.describe() + "\n Found:\n" + found.describe());
}

void writeIdentity(SQLite::Database& db) {
    // An old file may predate the master table; the identity row needs it either way.
    db.exec(kCreateMasterTable);
    // The fixed id 42 is the one openLocked() looks up; OR REPLACE overwrites an earlier schema's
    // hash where a plain INSERT would fail on the key.
    db.exec(std::string("INSERT OR REPLACE INTO room_master_table (id,identity_hash) VALUES(42, '") +
            RoomDB::kIdentityHash + "')");
}

void dropStaleFullTextTriggers(SQLite::Database& db) {
    std::vector<std::string> names;
    SQLite::Statement triggers(db, "SELECT name FROM sqlite_master WHERE type = 'trigger'");
    while (triggers.executeStep()) names.push_back(triggers.getColumn(0).getString());
    // The names are collected to the end first, so no trigger is dropped while the query over
    // sqlite_master is still stepping. rfind with position 0 tests only the start of the name, so
    // other triggers stay.
    for (const auto& name : names)
        if (name.rfind("room_fts_content_sync_", 0) == 0) db.exec("DROP TRIGGER IF EXISTS " + name);
}

void setBusyTimeout(SQLite::Database& db) {
    if (db.execAndGet("PRAGMA busy_timeout").getInt() < 3000) db.exec("PRAGMA busy_timeout = 3000");
}

void configureConnection(SQLite::Database& db) {
    db.exec("PRAGMA synchronous = NORMAL");
    setBusyTimeout(db);
}

// Runs steps in one exclusive transaction, rolled back when any of them throws.
template <class Steps>
void exclusively(SQLite::Database& db, Steps&& steps) {
    // EXCLUSIVE takes the write lock at once rather than at the first change, so a competing
    // writer shows up before any step has run.
    db.exec("BEGIN EXCLUSIVE TRANSACTION");
    try {
        steps();
        db.exec("END TRANSACTION");
    } catch (...) {
        db.exec("ROLLBACK TRANSACTION");
        throw;
    }
}

// SQLite makes a new file with the process's umask (0644 as a rule), and gives its journal files the
// database's mode; the history is the user's own, so an absent file is made first, private.
void createPrivately(const std::filesystem::path& file) {
    // O_EXCL makes creation and the existence test one step: an existing file yields EEXIST, is
    // accepted below and keeps its mode. The descriptor closes on return, and SQLite then opens
    // the empty file, which it treats as a new database.
    utility::FileDescriptor fd(
        ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, utility::kPrivateFileMode));
    if (!fd.valid() && errno != EEXIST)
        throw std::system_error(errno, std::generic_category(),
                                "Cannot create the database " + file.string());
}

// SQLite's own word that the bytes are wrong: a malformed page, or a file that is no database at all.
bool reportsDamage(const SQLite::Exception& error) {
    // The low byte is the primary code; extended codes put detail above it. SQLITE_CORRUPT_INDEX
    // is 779, and 779 & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = error.getErrorCode() & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A damaged file would otherwise fail its queries one by one and read as an empty history. Checked before
// anything is written, so the file stays as it was found for whoever can repair it. Only a check that ran
// and found damage calls the file damaged: one that could not run (a read-only folder where the write-ahead
// log cannot be made, a full disk, a lock held elsewhere) says so, and the file may well be healthy.
void checkIntegrity(SQLite::Database& db, const std::filesystem::path& file) {
    std::string verdict;
    try {
        SQLite::Statement check(db, "PRAGMA quick_check");
        while (check.executeStep()) {
            std::string line = check.getColumn(0).getString();
            if (line == "ok") continue;
            verdict += (verdict.empty() ? "" : "; ") + line;
        }
    } catch (const SQLite::Exception& error) {
        if (!reportsDamage(error)) {
            std::string message = "The print history " + file.string() +
                                  " could not be checked, so it was not opened: " + error.what();
            utility::Log::e(message);
            throw DatabaseOpenError(message);
        }
        // SQLite can also report damage by failing the query itself; its error text then replaces
        // the lines gathered so far.
        verdict = error.what();
    }
    if (verdict.empty()) return;
    std::string message =
        "The print history " + file.string() + " is damaged and was left as it is: " + verdict;
    utility::Log::e(message);
    throw DatabaseOpenError(message);
}

}  // namespace

RoomDB::RoomDB(std::filesystem::path file) : m_file(std::move(file)) {}

RoomDB::~RoomDB() = default;

// Needs m_openMutex held by the caller. m_writer doubles as the opened flag, so both connections
// stay in locals and are moved into the members only once everything has succeeded.
void RoomDB::openLocked() {
    if (m_writer) return;
    createPrivately(m_file);
    auto db =
        std::make_unique<SQLite::Database>(m_file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    setBusyTimeout(*db);
    checkIntegrity(*db, m_file);
    // The version is read before anything is written, so a file this schema cannot reach stays byte for byte.
    int version = db->execAndGet("PRAGMA user_version").getInt();
    // 0 is SQLite's value for a file that never had a version set, so it takes the creation path;
    // 1 and 2 are migrated and 3 is current. A file at 4 is refused.
    if (version < 0 || version > kVersion)
        throw DatabaseOpenError("A migration from " + std::to_string(version) + " to " +
                                std::to_string(kVersion) + " was required but not found. Refusing to open " +
                                m_file.string());
    // SQLite cannot switch into write-ahead logging inside a transaction, so this comes before
    // exclusively(). The mode is stored in the file, which is why the reader does not set it.
    db->exec("PRAGMA journal_mode = WAL");
    db->exec("PRAGMA synchronous = NORMAL");

    if (version != kVersion) {
        exclusively(*db, [&] {
            if (version == 0) {
                // Counted before the CREATE statements, which would otherwise make the answer true
                // every time. CREATE TABLE IF NOT EXISTS leaves an older table as it was, so a
                // file with tables is validated; one without gets exactly the layout above.
                bool hadTables =
                    db->execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'table'").getInt() > 0;
                db->exec(kCreateEntityTable);
                db->exec(kCreateMasterTable);
                writeIdentity(*db);
                if (hadTables) validateSchema(*db);
            } else {
                dropStaleFullTextTriggers(*db);
                // Entry n of kMigrations leads from version n to n + 1. From version 1 the loop
                // runs entry 1, which adds two columns, then entry 2, which adds robotServiceName;
                // from version 2 it runs entry 2 alone.
                for (int step = version; step < kVersion; ++step)
                    for (const char* statement : kMigrations[static_cast<std::size_t>(step)])
                        db->exec(statement);
                validateSchema(*db);
                writeIdentity(*db);
            }
            // Part of the same transaction: the number cannot move without its columns, nor the
            // columns without the number.
            db->exec("PRAGMA user_version = " + std::to_string(kVersion));
        });
    }

    // Both branches above create the master table, so it can be missing only in a file that was
    // already at version 3. Such a file is accepted if its columns match, and is then given the
    // current hash.
    bool hasMaster = db->execAndGet(
                           "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = "
                           "'room_master_table'")
                         .getInt() > 0;
    if (hasMaster) {
        SQLite::Statement identity(*db, "SELECT identity_hash FROM room_master_table WHERE id = 42 LIMIT 1");
        std::string found = identity.executeStep() && !identity.getColumn(0).isNull()
                                ? identity.getColumn(0).getString()
                                : "";
        // A file carrying the legacy hash is accepted as it is and its hash is not rewritten, so
        // it will present the same legacy hash at the next open.
        if (found != kIdentityHash && found != kLegacyIdentityHash)
            throw DatabaseOpenError(
                std::string("Room cannot verify the data integrity. Expected identity hash: ") +
                kIdentityHash + ", found: " + found);
    } else {
        exclusively(*db, [&] {
            validateSchema(*db);
            writeIdentity(*db);
        });
    }

    auto reader = std::make_unique<SQLite::Database>(m_file.string(), SQLite::OPEN_READONLY);
    configureConnection(*reader);
    m_reader = std::move(reader);
    m_writer = std::move(db);
}

void RoomDB::ensureOpen() {
    std::lock_guard lock(m_openMutex);
    openLocked();
}

// Locks are taken in the order m_writeMutex, then m_openMutex; read() releases m_openMutex before
// taking its own, so the two cannot deadlock. The mutex is not recursive: work must not call
// write() again.
void RoomDB::write(const std::function<void(SQLite::Database&)>& work) {
    std::lock_guard lock(m_writeMutex);
    ensureOpen();
    // Its destructor rolls back if work or the commit throws, so a failed write leaves no partial
    // change.
    SQLite::Transaction transaction(*m_writer);
    work(*m_writer);
    transaction.commit();
}

// Looks statements up by pointer, not by text, so sql must be a constant that lives as long as
// this object, such as kUpsert. A reused buffer would find the statement prepared for its former
// text.
SQLite::Statement& RoomDB::writeStatement(const char* sql) {
    auto& kept = m_writeStatements[sql];
    if (!kept) {
        kept = std::make_unique<SQLite::Statement>(*m_writer, sql);
    } else {
        // A step that failed last time (a refused write) leaves its error in the statement; resetting
        // reports that old error again, which is not this call's business.
        kept->tryReset();
        // Also drops the JSON pointer that bindNoCopy() left behind, whose row may be gone by now.
        kept->clearBindings();
    }
    return *kept;
}

void RoomDB::read(const std::function<void(SQLite::Database&)>& work) {
    // Opening is guarded on its own, so a read never waits for a write to finish.
    ensureOpen();
    std::lock_guard lock(m_readMutex);
    work(*m_reader);
}

int OldPrintTaskDAO::deleteAll() {
    int deleted = 0;
    m_db.write([&](SQLite::Database& db) {
        db.exec("DELETE FROM OldPrintTaskEntity");
        // changes() reports the latest DELETE on this same connection, so it is read inside the
        // write, before another caller can use the connection.
        deleted = db.execAndGet("SELECT changes()").getInt();
    });
    return deleted;
}

// The limit is inclusive: a row whose expiration equals date goes too. Without a date NULL is
// bound, the comparison is never true, and the result is 0.
int OldPrintTaskDAO::deleteExpired(std::optional<utility::Instant> date) {
    int deleted = 0;
    m_db.write([&](SQLite::Database& db) {
        SQLite::Statement statement(db, "DELETE FROM OldPrintTaskEntity WHERE expiration <= ?");
        if (auto millis = RoomTypeConverters::fromDate(date))
            statement.bind(1, *millis);
        else
            statement.bind(1);
        statement.exec();
        deleted = db.execAndGet("SELECT changes()").getInt();
    });
    return deleted;
}

namespace {

void bindText(SQLite::Statement& statement, int index, const std::optional<std::string>& value) {
    if (value)
        statement.bind(index, *value);
    else
        statement.bind(index);
}

utility::Instant instantColumn(SQLite::Statement& row, int index) {
    SQLite::Column column = row.getColumn(index);
    if (column.isNull()) throw std::logic_error("Expected NON-NULL 'Instant', but it was NULL.");
    return *RoomTypeConverters::toDate(column.getInt64());
}

std::optional<std::string> optionalText(SQLite::Statement& row, int index) {
    SQLite::Column column = row.getColumn(index);
    if (column.isNull()) return std::nullopt;
    return column.getString();
}

}  // namespace

// Either filter is enough: a row matches by organization or by robot. Each IS NOT NULL switches
// its half off when the argument is absent, so with both absent the list is empty rather than the
// full history.
std::vector<OldPrintTaskEntity> OldPrintTaskDAO::getAll(const std::optional<std::string>& organizationId,
                                                        const std::optional<std::string>& robotServiceName) {
    std::vector<OldPrintTaskEntity> rows;
    m_db.read([&](SQLite::Database& db) {
        // The columns by position: a history holds thousands of rows, and a lookup by name is a search
        // for each column of each row.
        SQLite::Statement query(db,
                                "SELECT id, createdAt, updatedAt, requestNumber, expiration, json,\n"
                                "    robotServiceName, remotePrintId, organizationId\n"
                                "    FROM OldPrintTaskEntity\n"
                                "    WHERE (\n"
                                "        (? IS NOT NULL AND organizationId = ?)\n"
                                "        OR (? IS NOT NULL AND robotServiceName = ?)\n"
                                "    )\n"
                                "    ORDER BY createdAt DESC, requestNumber DESC");
        bindText(query, 1, organizationId);
        bindText(query, 2, organizationId);
        bindText(query, 3, robotServiceName);
        bindText(query, 4, robotServiceName);
        while (query.executeStep()) {
            rows.push_back({.id = query.getColumn(0).getInt64(),
                            .createdAt = instantColumn(query, 1),
                            .updatedAt = instantColumn(query, 2),
                            .requestNumber = query.getColumn(3).getInt(),
                            .expiration = instantColumn(query, 4),
                            .json = query.getColumn(5).getString(),
                            .robotServiceName = optionalText(query, 6),
                            .remotePrintId = optionalText(query, 7),
                            .organizationId = optionalText(query, 8)});
        }
    });
    return rows;
}

// The number has meaning only when compared with an earlier one from the same connection; a
// difference says that something was committed, not what.
std::int64_t OldPrintTaskDAO::dataVersion() {
    std::int64_t version = 0;
    // The read connection never writes, so every commit is another connection's and moves the number.
    m_db.read([&](SQLite::Database& db) { version = db.execAndGet("PRAGMA data_version").getInt64(); });
    return version;
}

namespace {

// Updates an existing row in place, where INSERT OR REPLACE would delete and reinsert it. The
// order of the nine placeholders is the order of the binds in upsertRow().
constexpr const char* kUpsert =
    "INSERT INTO `OldPrintTaskEntity` "
    "(`id`,`createdAt`,`updatedAt`,`requestNumber`,`expiration`,`json`,"
    "`robotServiceName`,`remotePrintId`,`organizationId`) VALUES (?,?,?,?,?,?,?,?,?) "
    "ON CONFLICT(`id`) DO UPDATE SET `createdAt` = excluded.`createdAt`, `updatedAt` = "
    "excluded.`updatedAt`, "
    "`requestNumber` = excluded.`requestNumber`, `expiration` = excluded.`expiration`, `json` = "
    "excluded.`json`, `robotServiceName` = excluded.`robotServiceName`, `remotePrintId` = "
    "excluded.`remotePrintId`, `organizationId` = excluded.`organizationId`";

void upsertRow(SQLite::Statement& statement, const OldPrintTaskEntity& row) {
    statement.bind(1, row.id);
    statement.bind(2, *RoomTypeConverters::fromDate(row.createdAt));
    statement.bind(3, *RoomTypeConverters::fromDate(row.updatedAt));
    statement.bind(4, static_cast<std::int64_t>(row.requestNumber));
    statement.bind(5, *RoomTypeConverters::fromDate(row.expiration));
    // The row outlives the statement's step: no copy of the JSON is needed.
    statement.bindNoCopy(6, row.json);
    bindText(statement, 7, row.robotServiceName);
    bindText(statement, 8, row.remotePrintId);
    bindText(statement, 9, row.organizationId);
    statement.exec();
}

}  // namespace

void OldPrintTaskDAO::upsert(const OldPrintTaskEntity& row) {
    upsertAll(std::span(&row, 1));
}

// The batch is one transaction: if the third row fails, the first two are rolled back with it. An
// empty batch returns before the database is opened or locked.
void OldPrintTaskDAO::upsertAll(std::span<const OldPrintTaskEntity> rows) {
    if (rows.empty()) return;
    m_db.write([&](SQLite::Database&) {
        SQLite::Statement& statement = m_db.writeStatement(kUpsert);
        for (const OldPrintTaskEntity& row : rows) {
            // Every parameter is bound again for each row (absent texts as null): a reset is enough.
            upsertRow(statement, row);
            // SQLite refuses to bind to a statement that has been stepped and not reset, so
            // without this the second row would fail.
            statement.tryReset();
        }
    });
}

}  // namespace tallyvane::storage
