/*
 * Builds one JSON object per breadcrumb or event and appends it to the matching file. The capture
 * methods supply only the part that differs by kind, then pass through writeEvent, which adds the
 * shared fields. The mutex guards the start options alone. Nothing here waits for start: records
 * made earlier are still written, but their events lack release and environment.
 */
#include "core/logging/LocalCrashReporter.h"

#include "core/logging/ErrorInfo.h"
#include "core/utility/ConsoleLogSink.h"

#include <boost/json/array.hpp>

namespace tallyvane::logging {

std::string_view sentryLevelName(SentryLevel level) {
    switch (level) {
        case SentryLevel::DEBUG:
            return "debug";
        case SentryLevel::INFO:
            return "info";
        case SentryLevel::WARNING:
            return "warning";
        case SentryLevel::ERROR:
            return "error";
        case SentryLevel::FATAL:
            return "fatal";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new level is left out of the switch.
    return "error";
}

LocalCrashReporter::LocalCrashReporter(const std::filesystem::path& folder)
    : m_breadcrumbs(folder / kBreadcrumbsFile), m_events(folder / kEventsFile) {}

void LocalCrashReporter::start(const CrashReportingOptions& options) {
    std::lock_guard lock(m_mutex);
    m_options = options;
}

bool LocalCrashReporter::isStarted() const {
    std::lock_guard lock(m_mutex);
    return m_options.has_value();
}

std::optional<CrashReportingOptions> LocalCrashReporter::options() const {
    // Returns a copy made under the lock, so callers can read the options while start replaces
    // them.
    std::lock_guard lock(m_mutex);
    return m_options;
}

void LocalCrashReporter::addBreadcrumb(const Breadcrumb& breadcrumb) {
    boost::json::object record{
        {"time", recordTime()}, {"level", sentryLevelName(breadcrumb.level)}, {"type", breadcrumb.type}};
    if (breadcrumb.category) record["category"] = *breadcrumb.category;
    if (breadcrumb.message) record["message"] = *breadcrumb.message;
    m_breadcrumbs.append(record);
}

void LocalCrashReporter::captureException(std::exception_ptr error, const EventScope& scope) {
    boost::json::object exception{{"description", utility::ConsoleLogSink::describeFailure(error)}};
    // The description is always present, whereas type and value appear only when they can be read
    // from the exception.
    if (auto type = qualifiedTypeName(error)) exception["type"] = *type;
    if (auto message = errorMessage(error)) exception["value"] = *message;
    writeEvent({{"kind", "exception"}, {"exception", std::move(exception)}}, scope.level, scope.tags);
}

void LocalCrashReporter::captureMessage(const std::string& message, const EventScope& scope) {
    writeEvent({{"kind", "message"}, {"message", message}}, scope.level, scope.tags);
}

void LocalCrashReporter::captureCrash(const FatalCrash& crash) {
    boost::json::array frames;
    for (const auto& frame : crash.frames) frames.emplace_back(frame);
    // A crash carries no scope, so its level is fixed to fatal and it has no tags.
    writeEvent({{"kind", "crash"}, {"signal", crash.signal}, {"stacktrace", std::move(frames)}},
               SentryLevel::FATAL, {});
}

void LocalCrashReporter::writeEvent(boost::json::object event, SentryLevel level,
                                    const std::map<std::string, std::string>& tags) {
    event["time"] = recordTime();
    event["level"] = sentryLevelName(level);
    if (!tags.empty()) {
        boost::json::object tagObject;
        for (const auto& [key, value] : tags) tagObject[key] = value;
        event["tags"] = std::move(tagObject);
    }
    // Takes m_mutex inside options(); the mutex is not recursive, so writeEvent must not be called
    // with it held.
    if (auto options = this->options()) {
        event["release"] = options->release;
        event["environment"] = options->environment;
    }
    m_events.append(event);
}

}  // namespace tallyvane::logging
