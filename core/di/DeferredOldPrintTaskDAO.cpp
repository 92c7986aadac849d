/*
 * Forwards each print-history statement to the DAO of a database that is opened on demand. Every
 * method goes through statements(), so whichever runs first does the opening, and an error from it
 * leaves that call before any row is touched. Results come back unchanged.
 */
#include "core/di/DeferredOldPrintTaskDAO.h"

namespace tallyvane::di {

// Only stores the opener; nothing is opened here.
DeferredOldPrintTaskDAO::DeferredOldPrintTaskDAO(
    std::function<std::unique_ptr<storage::IPrintHistoryDatabase>()> open)
    : m_database(std::move(open)) {}

int DeferredOldPrintTaskDAO::deleteAll() {
    return statements().deleteAll();
}

int DeferredOldPrintTaskDAO::deleteExpired(std::optional<utility::Instant> date) {
    return statements().deleteExpired(date);
}

std::vector<storage::OldPrintTaskEntity> DeferredOldPrintTaskDAO::getAll(
    const std::optional<std::string>& organizationId, const std::optional<std::string>& robotServiceName) {
    return statements().getAll(organizationId, robotServiceName);
}

std::int64_t DeferredOldPrintTaskDAO::dataVersion() {
    return statements().dataVersion();
}

void DeferredOldPrintTaskDAO::upsert(const storage::OldPrintTaskEntity& oldPrintTaskEntity) {
    statements().upsert(oldPrintTaskEntity);
}

void DeferredOldPrintTaskDAO::upsertAll(std::span<const storage::OldPrintTaskEntity> rows) {
    statements().upsertAll(rows);
}

}  // namespace tallyvane::di
