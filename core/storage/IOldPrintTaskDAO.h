#pragma once
// The statements of the print history as the rest of the app keeps them.
// Calls block on the database; run them on the I/O pool. Safe from any thread.

#include "core/storage/OldPrintTaskEntity.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tallyvane::storage {

class IOldPrintTaskDAO {
public:
    virtual ~IOldPrintTaskDAO() = default;

    virtual int deleteAll() = 0;
    // Deletes the rows whose expiration is at or before `date` (none when `date` is absent).
    virtual int deleteExpired(std::optional<utility::Instant> date) = 0;
    // Rows of the organization or of the robot server, newest first; an absent argument selects nothing.
    virtual std::vector<OldPrintTaskEntity> getAll(const std::optional<std::string>& organizationId,
                                                   const std::optional<std::string>& robotServiceName) = 0;
    // A number that changes whenever a change to the file is committed, by any connection or process; equal
    // numbers mean equal contents.
    virtual std::int64_t dataVersion() = 0;
    // Inserts the row, or replaces every value of the row with the same id.
    virtual void upsert(const OldPrintTaskEntity& oldPrintTaskEntity) = 0;
    // The same for every row, in order and in one transaction: of two rows with one id the later stays.
    virtual void upsertAll(std::span<const OldPrintTaskEntity> rows) = 0;
};

}  // namespace tallyvane::storage
