/*
 * Builds one JSON object per event from the time, the name and the parameters, each value keeping
 * its kind, and appends it to the file; a repeated key keeps its last value.
 */
#include "core/analytics/LocalAnalyticsRecorder.h"

namespace tallyvane::analytics {

LocalAnalyticsRecorder::LocalAnalyticsRecorder(const std::filesystem::path& folder)
    : m_file(folder / kFileName) {}

void LocalAnalyticsRecorder::logEvent(const std::string& name, const AnalyticsClientParameters& parameters) {
    boost::json::object params;
    for (const auto& [key, value] : parameters)
        std::visit([&params, &key](const auto& v) { params[key] = v; }, value);
    m_file.append({{"time", logging::recordTime()}, {"name", name}, {"params", std::move(params)}});
}

}  // namespace tallyvane::analytics
