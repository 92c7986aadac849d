/*
 * Routes each log call through two independent thresholds, one for breadcrumbs and one for events,
 * so a call can yield both, either or neither. The reporter is held by reference and must outlive
 * this sink.
 */
#include "core/logging/SentryNapierAntilog.h"

#include "core/logging/ErrorInfo.h"

namespace tallyvane::logging {

using utility::LogLevel;

SentryNapierAntilog::SentryNapierAntilog(ICrashReporter& reporter, LogLevel breadcrumbMinLevel,
                                         LogLevel eventLevel)
    : m_reporter(reporter), m_breadcrumbMinLevel(breadcrumbMinLevel), m_eventLevel(eventLevel) {}

SentryLevel SentryNapierAntilog::sentryLevel(LogLevel level) {
    switch (level) {
        case LogLevel::VERBOSE:
        case LogLevel::DEBUG:
            return SentryLevel::DEBUG;
        case LogLevel::INFO:
            return SentryLevel::INFO;
        case LogLevel::WARNING:
            return SentryLevel::WARNING;
        // ASSERT shares ERROR, so this mapping never yields FATAL.
        case LogLevel::ERROR:
        case LogLevel::ASSERT:
            return SentryLevel::ERROR;
    }
    return SentryLevel::ERROR;
}

void SentryNapierAntilog::performLog(LogLevel priority, const std::optional<std::string>& tag,
                                     std::exception_ptr throwable,
                                     const std::optional<std::string>& message) {
    // With thresholds INFO and ERROR, a WARNING call leaves a breadcrumb and stops at the next
    // check, while an ERROR call goes on to become an event.
    if (atLeast(priority, m_breadcrumbMinLevel)) {
        m_reporter.addBreadcrumb({.level = sentryLevel(priority),
                                  .type = "log",
                                  .category = tag,
                                  .message = message ? message : errorMessage(throwable)});
    }
    if (!atLeast(priority, m_eventLevel)) return;

    EventScope scope{.level = sentryLevel(priority)};
    if (tag) scope.tags.emplace(kTagKey, *tag);
    // The failure wins over the message, which then travels only in the breadcrumb; with neither,
    // no event is sent.
    if (throwable)
        m_reporter.captureException(throwable, scope);
    else if (message)
        m_reporter.captureMessage(*message, scope);
}

}  // namespace tallyvane::logging
