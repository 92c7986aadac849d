#pragma once
// Analytics on Linux, with no service to send to: each event is appended to the local JSON-lines file
// "analytics.jsonl" in the reports folder, and nothing leaves the machine. Safe from any thread.

#include "core/analytics/AnalyticsClient.h"
#include "core/logging/JsonLinesFile.h"

#include <filesystem>

namespace tallyvane::analytics {

class LocalAnalyticsRecorder : public IAnalyticsClient {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit LocalAnalyticsRecorder(const std::filesystem::path& folder);

    void logEvent(const std::string& name, const AnalyticsClientParameters& parameters) override;

private:
    logging::JsonLinesFile m_file;
};

}  // namespace tallyvane::analytics
