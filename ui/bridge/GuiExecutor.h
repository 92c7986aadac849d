#pragma once
// The executor that runs handlers in Qt's event loop, on the application's (GUI) thread: the app's main
// executor, and where adapters receive their view models' state. It lives as long as the process, so a
// handler still queued when Qt shuts down never outlives it; handlers posted before or after the
// application object exists are dropped. Safe to post to from any thread.

#include "core/utility/Awaitable.h"

namespace tallyvane::ui {

utility::Executor guiExecutor();

}  // namespace tallyvane::ui
