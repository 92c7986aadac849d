#include "core/storage/OldPrintTaskRepository.h"

#include "core/storage/RunOnIo.h"
#include "core/utility/Json.h"
#include "core/utility/TextRules.h"

#include <boost/asio/post.hpp>

#include <atomic>
#include <future>
#include <memory>
#include <utility>

namespace tallyvane::storage {

namespace {

// A read of fewer rows is decoded on one thread: sharing it would cost more than it saves.
constexpr std::size_t kRowsWorthSharing = 64;

// Decodes rows [from, to) into their slots; a row that no longer decodes (an older or damaged record) keeps
// an empty slot and is left out: it expires like any other.
void decodeRange(const std::vector<OldPrintTaskEntity>& rows,
                 std::vector<std::optional<models::PrintTask>>& slots, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        try {
            slots[i] = utility::jsonConfig.decode<models::PrintTask>(rows[i].json);
        } catch (...) {
        }
    }
}

// The rows' records in the rows' order. A long history's second half is offered to another thread of the
// pool, which roughly halves the time of a full read; whichever thread comes to that half first decodes it,
// so a read never waits for a pool that has no thread to spare.
std::vector<models::PrintTask> decodeRows(const std::vector<OldPrintTaskEntity>& rows,
                                          const utility::Executor& io) {
    std::vector<std::optional<models::PrintTask>> slots(rows.size());
    if (rows.size() < kRowsWorthSharing) {
        decodeRange(rows, slots, 0, rows.size());
    } else {
        struct SecondHalf {
            std::atomic<bool> taken{false};
            std::promise<void> decoded;
        };
        const std::size_t middle = rows.size() / 2;
        auto second = std::make_shared<SecondHalf>();
        // Touches the rows and slots only once it has taken the half, and then this call waits for it.
        utility::asio::post(io, [second, &rows, &slots, middle] {
            if (second->taken.exchange(true)) return;
            decodeRange(rows, slots, middle, rows.size());
            second->decoded.set_value();
        });
        decodeRange(rows, slots, 0, middle);
        if (!second->taken.exchange(true))
            decodeRange(rows, slots, middle, rows.size());
        else
            second->decoded.get_future().wait();
    }
    std::vector<models::PrintTask> tasks;
    tasks.reserve(rows.size());
    for (auto& slot : slots)
        if (slot) tasks.push_back(std::move(*slot));
    return tasks;
}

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
        tasks = decodeRows(m_oldPrintTaskDAO.getAll(organizationId, robotServiceName), m_io);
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
