#pragma once
// A log sink that keeps every line, installed for the lifetime of the object.

#include "core/utility/Log.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tallyvane::testing {

struct LogLine {
    utility::LogLevel level;
    std::optional<std::string> tag;
    bool hasError;
    std::string message;
    std::exception_ptr error;
};

class RecordingLogSink {
public:
    RecordingLogSink() : m_sink(std::make_shared<Sink>()) { utility::Log::addSink(m_sink); }
    ~RecordingLogSink() { utility::Log::removeSink(m_sink); }
    RecordingLogSink(const RecordingLogSink&) = delete;
    RecordingLogSink& operator=(const RecordingLogSink&) = delete;

    std::vector<LogLine> lines() const {
        std::lock_guard lock(m_sink->mutex);
        return m_sink->lines;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> result;
        for (const auto& line : lines()) result.push_back(line.message);
        return result;
    }
    std::vector<std::string> messages(utility::LogLevel level) const {
        std::vector<std::string> result;
        for (const auto& line : lines())
            if (line.level == level) result.push_back(line.message);
        return result;
    }

private:
    struct Sink : utility::LogSink {
        std::mutex mutex;
        std::vector<LogLine> lines;
        void performLog(utility::LogLevel level, const std::optional<std::string>& tag,
                        std::exception_ptr error, const std::optional<std::string>& message) override {
            std::lock_guard lock(mutex);
            lines.push_back({level, tag, error != nullptr, message.value_or(""), error});
        }
    };
    std::shared_ptr<Sink> m_sink;
};

}  // namespace tallyvane::testing
