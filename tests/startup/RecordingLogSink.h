/*
 * Copies what each log call was given into a vector under one mutex, so that a test can look at it
 * while other threads may still be logging. Readers get copies, not references into the guarded
 * vector.
 */
#pragma once
// A log sink for tests: keeps every call it receives, in order. Safe from any thread.

#include "core/utility/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace tallyvane::testing {

class RecordingLogSink : public utility::LogSink {
public:
    struct Call {
        utility::LogLevel level;
        std::optional<std::string> tag;
        bool hasError = false;
        std::optional<std::string> message;
    };

    void performLog(utility::LogLevel level, const std::optional<std::string>& tag, std::exception_ptr error,
                    const std::optional<std::string>& message) override {
        std::lock_guard lock(m_mutex);
        // The exception object is dropped. Just its presence is kept, so its type and text cannot
        // be checked here.
        m_calls.push_back({level, tag, error != nullptr, message});
    }

    std::vector<Call> calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        // A call without a message still takes a place, so indexes match those of calls(). The
        // lock is taken inside calls(); std::mutex is not recursive, so holding it here as well
        // would deadlock.
        for (const auto& call : calls()) texts.push_back(call.message.value_or(""));
        return texts;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

}  // namespace tallyvane::testing
