#pragma once
// Starts a desktop program (a browser's launcher, a settings program) directly, never through a shell, with
// fixed arguments, in a session of its own so what it starts outlives nothing of ours; its standard streams
// go to /dev/null. The ended program is reaped on the I/O executor. Safe from any thread.

#include "core/utility/Awaitable.h"

#include <string>
#include <vector>

namespace tallyvane::platform::linux {

// Whether `program` names an executable file: by its path when it holds a "/", else in PATH.
bool isProgramOnPath(const std::string& program);

// 0 once started, else the errno value of the failed start.
int launchDetached(const utility::Executor& io, const std::string& program,
                   const std::vector<std::string>& arguments);

}  // namespace tallyvane::platform::linux
