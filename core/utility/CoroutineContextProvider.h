#pragma once
// The two places work runs: `main` (the UI loop, one handler at a time) and `io` (the I/O pool). Built once
// by the app's wiring and handed to whoever launches scopes; scopes on either are supervised.

#include "core/utility/Awaitable.h"
#include "core/utility/MainExecutor.h"

namespace tallyvane::utility {

struct CoroutineContextProvider {
    MainExecutor main;
    Executor io;
};

}  // namespace tallyvane::utility
