#pragma once
// The crash-log sink: log calls at or above one level become crash-log lines "[LEVEL] tag: message", and
// calls that carry a failure at or above a second level become recorded non-fatal errors. Keeps no state of
// its own beyond its construction values, so any thread may log through it.

#include "core/logging/CrashLog.h"
#include "core/utility/Log.h"

#include <string>

namespace tallyvane::logging {

class CrashlyticsNapierAntilog : public utility::LogSink {
public:
    static constexpr const char* kDefaultTag = "Tallyvane";
    // The user-info keys of a recorded error: the failure itself (its text form) and its message.
    static constexpr const char* kErrorKey = "error";
    static constexpr const char* kLocalizedDescriptionKey = "localizedDescription";
    // The domain of a failure whose type is unknown.
    static constexpr const char* kUnknownDomain = "unknown";

    CrashlyticsNapierAntilog(ICrashLog& crashLog, utility::LogLevel minLogLevel,
                             utility::LogLevel exceptionLevel, std::string defaultTag = kDefaultTag);

    void performLog(utility::LogLevel priority, const std::optional<std::string>& tag,
                    std::exception_ptr throwable, const std::optional<std::string>& message) override;

    // "VERBOSE" ... "ASSERT".
    static std::string_view levelName(utility::LogLevel level);

private:
    ICrashLog& m_crashLog;
    const utility::LogLevel m_minLogLevel;
    const utility::LogLevel m_exceptionLevel;
    const std::string m_defaultTag;
};

}  // namespace tallyvane::logging
