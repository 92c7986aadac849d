#include "core/storage/OldPrintTaskRepository.h"

#include "core/storage/RunOnIo.h"
#include "core/utility/Json.h"
#include "core/utility/TextRules.h"

#include <utility>

namespace tallyvane::storage {

namespace {

std::optional<std::string> presentOrNull(std::optional<std::string> text) {
    if (text && utility::isBlank(*text)) return std::nullopt;
    return text;
}

}  // namespace

OldPrintTaskRepository::OldPrintTaskRepository(IOldPrintTaskDAO& oldPrintTaskDAO, utility::Executor io,
                                               const utility::IClock& clock, Options options)
    : m_oldPrintTaskDAO(oldPrintTaskDAO), m_io(std::move(io)), m_clock(clock), m_options(options) {}

utility::Awaitable<int> OldPrintTaskRepository::deleteAll() {
    return runOnIo(m_io, [this] { return m_oldPrintTaskDAO.deleteAll(); });
}

utility::Awaitable<int> OldPrintTaskRepository::deleteExpired() {
    return runOnIo(m_io, [this] { return m_oldPrintTaskDAO.deleteExpired(m_clock.now()); });
}

utility::Awaitable<std::vector<models::PrintTask>> OldPrintTaskRepository::getAll(
    std::optional<std::string> organizationId, std::optional<std::string> robotServiceName) {
    return runOnIo(m_io, [this, organizationId = presentOrNull(std::move(organizationId)),
                          robotServiceName = presentOrNull(std::move(robotServiceName))] {
        std::vector<models::PrintTask> tasks;
        if (!organizationId && !robotServiceName) return tasks;
        // Taken before the rows: a commit in between makes the kept read look older than it is, never newer.
        const std::int64_t version = m_oldPrintTaskDAO.dataVersion();
        {
            std::lock_guard lock(m_lastReadMutex);
            if (m_lastRead && m_lastRead->dataVersion == version &&
                m_lastRead->organizationId == organizationId &&
                m_lastRead->robotServiceName == robotServiceName)
                return m_lastRead->tasks;
        }
        for (const auto& row : m_oldPrintTaskDAO.getAll(organizationId, robotServiceName)) {
            // A row that no longer decodes (an older or damaged record) is left out; it expires like any
            // other.
            try {
                tasks.push_back(utility::jsonConfig.decode<models::PrintTask>(row.json));
            } catch (...) {
            }
        }
        std::lock_guard lock(m_lastReadMutex);
        m_lastRead = LastRead{version, organizationId, robotServiceName, tasks};
        return tasks;
    });
}

OldPrintTaskEntity OldPrintTaskRepository::rowOf(const models::PrintTask& printTask,
                                                 utility::Instant now) const {
    return {.id = printTask.id,
            .createdAt = printTask.createdAt,
            .updatedAt = now,
            .requestNumber = printTask.requestNumber,
            .expiration = utility::IClock::saturatingAdd(now, m_options.expiry),
            .json = utility::jsonConfig.encode(printTask),
            .robotServiceName = presentOrNull(printTask.robotServiceName),
            .remotePrintId = printTask.remotePrintId,
            .organizationId = printTask.organizationId};
}

utility::Awaitable<void> OldPrintTaskRepository::upsert(models::PrintTask printTask) {
    return runOnIo(m_io, [this, printTask = std::move(printTask)] {
        const OldPrintTaskEntity row = rowOf(printTask, m_clock.now());
        m_oldPrintTaskDAO.upsert(row);
    });
}

utility::Awaitable<void> OldPrintTaskRepository::upsertAll(std::vector<models::PrintTask> printTasks) {
    return runOnIo(m_io, [this, printTasks = std::move(printTasks)] {
        const utility::Instant now = m_clock.now();
        std::vector<OldPrintTaskEntity> rows;
        rows.reserve(printTasks.size());
        for (const auto& printTask : printTasks) rows.push_back(rowOf(printTask, now));
        m_oldPrintTaskDAO.upsertAll(rows);
    });
}

}  // namespace tallyvane::storage
