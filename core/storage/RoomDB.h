#pragma once
// The print-history database "DB.db": schema version 3 with one table, OldPrintTaskEntity. The file is
// opened, created or migrated (1 to 2 to 3) on the first statement, inside one exclusive transaction that is
// rolled back on any failure; a file of an unknown version, one that fails SQLite's quick check, or one the
// check cannot run on (each of the last two logged as an ERROR that says which) is refused and left
// untouched. A new file is made with mode 0600. Writes go through
// one connection under a lock, reads through a second one, so a read may run beside a write (write-ahead
// log). Calls block on SQLite; run them on the I/O pool. Safe from any thread.

#include "core/storage/IOldPrintTaskDAO.h"
#include "core/storage/OldPrintTaskEntity.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace tallyvane::storage {

class DatabaseOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RoomDB;

// The statements of the print history.
class OldPrintTaskDAO final : public IOldPrintTaskDAO {
public:
    explicit OldPrintTaskDAO(RoomDB& database) : m_db(database) {}

    int deleteAll() override;
    int deleteExpired(std::optional<utility::Instant> date) override;
    std::vector<OldPrintTaskEntity> getAll(const std::optional<std::string>& organizationId,
                                           const std::optional<std::string>& robotServiceName) override;
    std::int64_t dataVersion() override;
    void upsert(const OldPrintTaskEntity& oldPrintTaskEntity) override;
    void upsertAll(std::span<const OldPrintTaskEntity> rows) override;

private:
    RoomDB& m_db;
};

class RoomDB {
public:
    static constexpr int kVersion = 3;
    static constexpr const char* kIdentityHash = "5e1c2a7d9b3f4e6a8c0d1b2e3f4a5b6c";
    static constexpr const char* kLegacyIdentityHash = "a41f0c9e7d6b5a4938271605f4e3d2c1";

    explicit RoomDB(std::filesystem::path file);
    ~RoomDB();
    RoomDB(const RoomDB&) = delete;
    RoomDB& operator=(const RoomDB&) = delete;

    OldPrintTaskDAO& oldPrintTaskDAO() { return m_dao; }

    // Runs work on the write connection inside one transaction, committed when work returns.
    void write(const std::function<void(SQLite::Database&)>& work);
    // Runs work on the read connection.
    void read(const std::function<void(SQLite::Database&)>& work);
    // A statement of the write connection, prepared once and kept: call only inside write(); it comes back
    // reset, with no bindings.
    SQLite::Statement& writeStatement(const char* sql);

private:
    void ensureOpen();
    void openLocked();

    std::filesystem::path m_file;
    std::mutex m_openMutex;
    std::mutex m_writeMutex;
    std::mutex m_readMutex;
    std::unique_ptr<SQLite::Database> m_writer;
    std::unique_ptr<SQLite::Database> m_reader;
    // Prepared on the write connection, keyed by their text's address; destroyed before the connection.
    std::map<const char*, std::unique_ptr<SQLite::Statement>> m_writeStatements;
    OldPrintTaskDAO m_dao{*this};
};

}  // namespace tallyvane::storage
