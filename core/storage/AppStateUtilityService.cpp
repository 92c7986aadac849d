/*
 * Awaits the history's upsert inside a try block and logs a failure only after the handler has
 * ended.
 */
#include "core/storage/AppStateUtilityService.h"

#include "core/utility/Log.h"

#include <exception>

namespace tallyvane::storage {

AppStateUtilityService::AppStateUtilityService(IOldPrintTaskRepository& oldPrintTaskRepository)
    : m_oldPrintTaskRepository(oldPrintTaskRepository) {}

utility::Awaitable<void> AppStateUtilityService::addPrintTask(models::PrintTask printTask) {
    std::exception_ptr failure;
    try {
        // Passes a copy, not a move, because the log line below still needs printTask.
        auto stored = m_oldPrintTaskRepository.upsert(printTask);
        co_await std::move(stored);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) utility::Log::e("Failed to add print task: " + models::logText(printTask), failure);
}

}  // namespace tallyvane::storage
