#pragma once
// A log sink that keeps every line, installed for the lifetime of the object (or handed to the code under
// test when built with kNotInstalled). Safe from any thread; a test whose services run on threads of their
// own can wait for a line.

#include "core/utility/Log.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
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
    struct NotInstalled {};
    static constexpr NotInstalled kNotInstalled{};

    RecordingLogSink() : m_sink(std::make_shared<Sink>()), m_installed(true) {
        utility::Log::addSink(m_sink);
    }
    explicit RecordingLogSink(NotInstalled) : m_sink(std::make_shared<Sink>()), m_installed(false) {}
    ~RecordingLogSink() {
        if (m_installed) utility::Log::removeSink(m_sink);
    }
    RecordingLogSink(const RecordingLogSink&) = delete;
    RecordingLogSink& operator=(const RecordingLogSink&) = delete;

    // The sink itself, for code that takes its sinks as parameters.
    std::shared_ptr<utility::LogSink> sink() const { return m_sink; }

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
    bool has(utility::LogLevel level, const std::string& message) const {
        auto all = lines();
        return std::any_of(all.begin(), all.end(), [&](const LogLine& line) {
            return line.level == level && line.message == message;
        });
    }
    // Waits until some line satisfies `condition`; false when the limit passes first.
    bool waitFor(const std::function<bool(const LogLine&)>& condition,
                 std::chrono::milliseconds limit = std::chrono::seconds(20)) const {
        std::unique_lock lock(m_sink->mutex);
        return m_sink->changed.wait_for(
            lock, limit, [&] { return std::any_of(m_sink->lines.begin(), m_sink->lines.end(), condition); });
    }

private:
    struct Sink : utility::LogSink {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<LogLine> lines;
        void performLog(utility::LogLevel level, const std::optional<std::string>& tag,
                        std::exception_ptr error, const std::optional<std::string>& message) override {
            {
                std::lock_guard lock(mutex);
                lines.push_back({level, tag, error != nullptr, message.value_or(""), error});
            }
            changed.notify_all();
        }
    };
    std::shared_ptr<Sink> m_sink;
    bool m_installed;
};

}  // namespace tallyvane::testing
