#pragma once
// The crash log on Linux, with no service to send to: crash-log lines and recorded non-fatal errors are
// appended to local JSON-lines files ("crash-log.jsonl", "non-fatals.jsonl") in the reports folder while
// collection is on, and nothing leaves the machine. Collection starts off. Safe from any thread.

#include "core/logging/CrashLog.h"
#include "core/logging/JsonLinesFile.h"

#include <atomic>
#include <filesystem>

namespace tallyvane::logging {

class LocalCrashLog : public ICrashLog {
public:
    static constexpr const char* kCrashLogFile = "crash-log.jsonl";
    static constexpr const char* kNonFatalsFile = "non-fatals.jsonl";

    explicit LocalCrashLog(const std::filesystem::path& folder);

    void setCrashlyticsCollectionEnabled(bool enabled) override;
    void log(const std::string& line) override;
    void recordError(const NonFatalError& error) override;

    bool isCollectionEnabled() const { return m_enabled; }

private:
    JsonLinesFile m_lines;
    JsonLinesFile m_nonFatals;
    std::atomic<bool> m_enabled{false};
};

}  // namespace tallyvane::logging
