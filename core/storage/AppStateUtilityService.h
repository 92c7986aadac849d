#pragma once
// Records a print task in the local print history for callers that must carry on when the history fails:
// a failure is logged and goes no further. Awaitable from any executor; holds no state of its own.

#include "core/models/PrintTask.h"
#include "core/storage/IOldPrintTaskRepository.h"
#include "core/utility/Awaitable.h"

namespace tallyvane::storage {

class AppStateUtilityService {
public:
    explicit AppStateUtilityService(IOldPrintTaskRepository& oldPrintTaskRepository);

    // Stores the task, replacing the one with the same id; never throws.
    utility::Awaitable<void> addPrintTask(models::PrintTask printTask);

private:
    IOldPrintTaskRepository& m_oldPrintTaskRepository;
};

}  // namespace tallyvane::storage
