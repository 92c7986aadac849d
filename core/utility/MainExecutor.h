#pragma once
// The main executor: where view models, their timers and every write to UI state run, one handler at a time.
// In the app it is a LoopExecutor posting into Qt's event loop; in tests an io_context the test drives with
// poll(). Either way it reaches the core type-erased, so core code never knows which.

#include "core/utility/Awaitable.h"
#include "core/utility/LoopExecutor.h"

namespace tallyvane::utility {

using MainExecutor = Executor;

}  // namespace tallyvane::utility
