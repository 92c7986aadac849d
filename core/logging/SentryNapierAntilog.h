#pragma once
// The breadcrumb sink: log calls at or above one level become breadcrumbs of the crash-reporting service,
// and calls at or above a second level become events (the failure, else the message). Keeps no state of
// its own beyond its construction values, so any thread may log through it.

#include "core/logging/CrashReporting.h"
#include "core/utility/Log.h"

namespace tallyvane::logging {

class SentryNapierAntilog : public utility::LogSink {
public:
    // The event tag under which a call's tag travels.
    static constexpr const char* kTagKey = "napier.tag";

    SentryNapierAntilog(ICrashReporter& reporter, utility::LogLevel breadcrumbMinLevel,
                        utility::LogLevel eventLevel);

    void performLog(utility::LogLevel priority, const std::optional<std::string>& tag,
                    std::exception_ptr throwable, const std::optional<std::string>& message) override;

    static SentryLevel sentryLevel(utility::LogLevel level);

private:
    ICrashReporter& m_reporter;
    const utility::LogLevel m_breadcrumbMinLevel;
    const utility::LogLevel m_eventLevel;
};

// Levels compare in the facade's order, VERBOSE lowest.
inline bool atLeast(utility::LogLevel level, utility::LogLevel threshold) {
    return static_cast<int>(level) >= static_cast<int>(threshold);
}

}  // namespace tallyvane::logging
