/*
 * Turns crash-log lines and non-fatal errors into time-stamped JSON records, one file for each
 * kind. A single atomic flag gates both paths.
 */
#include "core/logging/LocalCrashLog.h"

namespace tallyvane::logging {

LocalCrashLog::LocalCrashLog(const std::filesystem::path& folder)
    : m_lines(folder / kCrashLogFile), m_nonFatals(folder / kNonFatalsFile) {}

void LocalCrashLog::setCrashlyticsCollectionEnabled(bool enabled) {
    m_enabled = enabled;
}

void LocalCrashLog::log(const std::string& line) {
    // Lines logged while collection is off are dropped, not held until it is switched on.
    if (!m_enabled) return;
    m_lines.append({{"time", recordTime()}, {"line", line}});
}

void LocalCrashLog::recordError(const NonFatalError& error) {
    if (!m_enabled) return;
    boost::json::object userInfo;
    // An error without entries still writes an empty userInfo object.
    for (const auto& [key, value] : error.userInfo) userInfo[key] = value;
    m_nonFatals.append({{"time", recordTime()},
                        {"domain", error.domain},
                        {"code", error.code},
                        {"userInfo", std::move(userInfo)}});
}

}  // namespace tallyvane::logging
