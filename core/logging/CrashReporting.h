#pragma once
// The seam to the crash-reporting service: breadcrumbs, events (a failure or a message, with a scope that
// applies to that event only) and the fatal crash a previous run left behind. Implementations are safe from
// any thread.

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::logging {

enum class SentryLevel { DEBUG, INFO, WARNING, ERROR, FATAL };

// "debug", "info", "warning", "error", "fatal".
std::string_view sentryLevelName(SentryLevel level);

struct Breadcrumb {
    SentryLevel level = SentryLevel::INFO;
    std::string type;
    std::optional<std::string> category;
    std::optional<std::string> message;
};

// Applies to one event only.
struct EventScope {
    SentryLevel level = SentryLevel::ERROR;
    std::map<std::string, std::string> tags;
};

// Screenshots, the view hierarchy and session replay are never captured: they would carry typed passwords,
// access codes and guest data. So they have no options here.
struct CrashReportingOptions {
    std::string dsn;
    std::string release;
    std::string environment;
    double tracesSampleRate = 0.1;
    bool enableAutoSessionTracking = true;
};

// A run ended by a fatal signal: the signal and the stack of the thread that received it, one text per frame.
struct FatalCrash {
    int signal = 0;
    std::vector<std::string> frames;
};

class ICrashReporter {
public:
    virtual ~ICrashReporter() = default;
    virtual void start(const CrashReportingOptions& options) = 0;
    virtual void addBreadcrumb(const Breadcrumb& breadcrumb) = 0;
    virtual void captureException(std::exception_ptr error, const EventScope& scope) = 0;
    virtual void captureMessage(const std::string& message, const EventScope& scope) = 0;
    virtual void captureCrash(const FatalCrash& crash) = 0;
};

}  // namespace tallyvane::logging
