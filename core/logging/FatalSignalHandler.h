#pragma once
// Leaves a record of a fatal signal for the next launch. The handler does only async-signal-safe work: it
// writes the raw stack (Boost.Stacktrace's safe dump), a copy of the process's memory map and the signal
// number beside one another, then lets the signal end the process as it would have. The next launch reads
// them back, places each frame in the module it came from (addresses differ between runs) and names it.

#include "core/logging/CrashReporting.h"

#include <filesystem>
#include <optional>

namespace tallyvane::logging {

class FatalSignalHandler {
public:
    // SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT. Installing again moves the dump to the new place.
    static void install(const std::filesystem::path& dumpFile);

    // What a previous run left at `dumpFile`, its files removed; none when it left nothing.
    static std::optional<FatalCrash> takePreviousCrash(const std::filesystem::path& dumpFile);
};

}  // namespace tallyvane::logging
