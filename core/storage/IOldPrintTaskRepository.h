#pragma once
// The local history of print tasks as the app sees it. Operations may be awaited from any executor and
// throw the database's errors to the caller.

#include "core/models/PrintTask.h"
#include "core/utility/Awaitable.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyvane::storage {

class IOldPrintTaskRepository {
public:
    virtual ~IOldPrintTaskRepository() = default;

    // Removes every task; the number removed.
    virtual utility::Awaitable<int> deleteAll() = 0;
    // Removes the tasks whose expiry is now or earlier; the number removed.
    virtual utility::Awaitable<int> deleteExpired() = 0;
    // The tasks of the organization or of the robot server, newest first. Blank arguments count as absent;
    // with both absent the list is empty.
    virtual utility::Awaitable<std::vector<models::PrintTask>> getAll(
        std::optional<std::string> organizationId, std::optional<std::string> robotServiceName) = 0;
    // Stores the task, replacing the one with the same id.
    virtual utility::Awaitable<void> upsert(models::PrintTask printTask) = 0;
    // Stores every task in one step; of two tasks with one id the later stays. A history without a batch
    // form stores them one by one.
    virtual utility::Awaitable<void> upsertAll(std::vector<models::PrintTask> printTasks) {
        for (auto& printTask : printTasks) co_await upsert(std::move(printTask));
    }
};

}  // namespace tallyvane::storage
