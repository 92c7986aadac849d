#pragma once
// The seam to the crash-log service: collection switch, crash-log lines and recorded non-fatal errors.
// Implementations are safe from any thread.

#include <map>
#include <string>

namespace tallyvane::logging {

// A recorded error in the platform's error shape: a domain, a code and a user-info map.
struct NonFatalError {
    std::string domain;
    int code = 0;
    std::map<std::string, std::string> userInfo;
};

class ICrashLog {
public:
    virtual ~ICrashLog() = default;
    virtual void setCrashlyticsCollectionEnabled(bool enabled) = 0;
    virtual void log(const std::string& line) = 0;
    virtual void recordError(const NonFatalError& error) = 0;
};

}  // namespace tallyvane::logging
