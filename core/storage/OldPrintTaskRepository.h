#pragma once
// The print history over the database: a stored task expires a fixed time after it was last stored. The
// SQLite work runs on the I/O pool and the caller resumes on its own executor; time comes from the clock.

#include "core/storage/IOldPrintTaskDAO.h"
#include "core/storage/IOldPrintTaskRepository.h"
#include "core/utility/IClock.h"
#include "core/utility/SystemClock.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tallyvane::storage {

struct OldPrintTaskRepositoryOptions {
    // How long a stored task is kept after its last upsert.
    std::chrono::milliseconds expiry = std::chrono::hours(72);
};

class OldPrintTaskRepository final : public IOldPrintTaskRepository {
public:
    using Options = OldPrintTaskRepositoryOptions;

    OldPrintTaskRepository(IOldPrintTaskDAO& oldPrintTaskDAO, utility::Executor io,
                           const utility::IClock& clock = utility::SystemClock::instance(),
                           Options options = {});

    utility::Awaitable<int> deleteAll() override;
    utility::Awaitable<int> deleteExpired() override;
    utility::Awaitable<std::vector<models::PrintTask>> getAll(
        std::optional<std::string> organizationId, std::optional<std::string> robotServiceName) override;
    utility::Awaitable<void> upsert(models::PrintTask printTask) override;
    utility::Awaitable<void> upsertAll(std::vector<models::PrintTask> printTasks) override;

private:
    OldPrintTaskEntity rowOf(const models::PrintTask& printTask, utility::Instant now) const;

    // The last history read, decoded, with the file's data version it was read at: the prints tab reads the
    // same history every second, and decoding every stored task again is most of that read's time.
    struct LastRead {
        std::int64_t dataVersion = 0;
        std::optional<std::string> organizationId;
        std::optional<std::string> robotServiceName;
        std::vector<models::PrintTask> tasks;
    };

    IOldPrintTaskDAO& m_oldPrintTaskDAO;
    utility::Executor m_io;
    const utility::IClock& m_clock;
    Options m_options;
    std::mutex m_lastReadMutex;
    std::optional<LastRead> m_lastRead;
};

}  // namespace tallyvane::storage
