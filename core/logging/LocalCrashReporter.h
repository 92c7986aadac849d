#pragma once
// Crash reporting on Linux, with no service to send to: breadcrumbs and events are appended to local
// JSON-lines files ("breadcrumbs.jsonl", "events.jsonl") in the reports folder, and nothing leaves the
// machine. The ingestion address is kept in memory only, never written. Safe from any thread.

#include "core/logging/CrashReporting.h"
#include "core/logging/JsonLinesFile.h"

#include <filesystem>
#include <mutex>
#include <optional>

namespace tallyvane::logging {

class LocalCrashReporter : public ICrashReporter {
public:
    static constexpr const char* kBreadcrumbsFile = "breadcrumbs.jsonl";
    static constexpr const char* kEventsFile = "events.jsonl";

    explicit LocalCrashReporter(const std::filesystem::path& folder);

    void start(const CrashReportingOptions& options) override;
    void addBreadcrumb(const Breadcrumb& breadcrumb) override;
    void captureException(std::exception_ptr error, const EventScope& scope) override;
    void captureMessage(const std::string& message, const EventScope& scope) override;
    void captureCrash(const FatalCrash& crash) override;

    bool isStarted() const;
    std::optional<CrashReportingOptions> options() const;

private:
    void writeEvent(boost::json::object event, SentryLevel level,
                    const std::map<std::string, std::string>& tags);

    JsonLinesFile m_breadcrumbs;
    JsonLinesFile m_events;
    mutable std::mutex m_mutex;
    std::optional<CrashReportingOptions> m_options;
};

}  // namespace tallyvane::logging
