#pragma once
// The print history's statements the root hands out: the database, and SQLite with it, is opened by the
// first statement, on the thread that runs it (the I/O pool). Any thread.

#include "core/di/BuiltOnFirstCall.h"
#include "core/storage/IOldPrintTaskDAO.h"

#include <functional>
#include <memory>

namespace tallyvane::di {

class DeferredOldPrintTaskDAO final : public storage::IOldPrintTaskDAO {
public:
    // `open` may throw (the module that holds the database cannot be opened): the statement that needed it
    // fails with that error, and the next one tries again.
    explicit DeferredOldPrintTaskDAO(std::function<std::unique_ptr<storage::IPrintHistoryDatabase>()> open);

    int deleteAll() override;
    int deleteExpired(std::optional<utility::Instant> date) override;
    std::vector<storage::OldPrintTaskEntity> getAll(
        const std::optional<std::string>& organizationId,
        const std::optional<std::string>& robotServiceName) override;
    std::int64_t dataVersion() override;
    void upsert(const storage::OldPrintTaskEntity& oldPrintTaskEntity) override;
    void upsertAll(std::span<const storage::OldPrintTaskEntity> rows) override;

private:
    storage::IOldPrintTaskDAO& statements() { return m_database.get().oldPrintTaskDAO(); }

    BuiltOnFirstCall<storage::IPrintHistoryDatabase> m_database;
};

}  // namespace tallyvane::di
