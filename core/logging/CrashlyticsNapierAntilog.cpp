/*
 * Turns one log call into up to two crash-log actions, each judged against its own level: a text
 * line, and a recorded error when a failure is attached. The two checks are independent, so a
 * failure can be recorded although its line is left out, and the reverse. The sink holds the crash
 * log by reference, so that object must outlive it.
 */
#include "core/logging/CrashlyticsNapierAntilog.h"

#include "core/logging/ErrorInfo.h"
#include "core/logging/SentryNapierAntilog.h"
#include "core/utility/ConsoleLogSink.h"

namespace tallyvane::logging {

using utility::LogLevel;

CrashlyticsNapierAntilog::CrashlyticsNapierAntilog(ICrashLog& crashLog, LogLevel minLogLevel,
                                                   LogLevel exceptionLevel, std::string defaultTag)
    : m_crashLog(crashLog),
      m_minLogLevel(minLogLevel),
      m_exceptionLevel(exceptionLevel),
      m_defaultTag(std::move(defaultTag)) {}

std::string_view CrashlyticsNapierAntilog::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::VERBOSE:
            return "VERBOSE";
        case LogLevel::DEBUG:
            return "DEBUG";
        case LogLevel::INFO:
            return "INFO";
        case LogLevel::WARNING:
            return "WARNING";
        case LogLevel::ERROR:
            return "ERROR";
        case LogLevel::ASSERT:
            return "ASSERT";
    }
    // Reached only by a value outside the enumerators. With no default case above, compilers can
    // warn when a new level is not handled.
    return "ASSERT";
}

void CrashlyticsNapierAntilog::performLog(LogLevel priority, const std::optional<std::string>& tag,
                                          std::exception_ptr throwable,
                                          const std::optional<std::string>& message) {
    const std::optional<std::string> failureMessage = errorMessage(throwable);
    if (atLeast(priority, m_minLogLevel)) {
        // The caller's message wins over the failure's own; with neither, the line ends after the
        // colon, as in "[ERROR] Tallyvane: ".
        const std::string effectiveMessage = message ? *message : failureMessage.value_or("");
        m_crashLog.log("[" + std::string(levelName(priority)) + "] " + tag.value_or(m_defaultTag) + ": " +
                       effectiveMessage);
    }
    if (throwable && atLeast(priority, m_exceptionLevel)) {
        NonFatalError error{.domain = qualifiedTypeName(throwable).value_or(kUnknownDomain), .code = 0};
        error.userInfo.emplace(kErrorKey, utility::ConsoleLogSink::describeFailure(throwable));
        // The key is left out, not set to an empty text, when the failure has no usable message.
        if (failureMessage) error.userInfo.emplace(kLocalizedDescriptionKey, *failureMessage);
        m_crashLog.recordError(error);
    }
}

}  // namespace tallyvane::logging
