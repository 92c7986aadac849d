/*
 * Collects log calls in memory so that a test can look at them afterwards. ScopedLogRecorder
 * registers a RecordingLogSink with Log when it is built and removes the same sink when it is
 * destroyed. Calls may come from several threads, so writers and readers share one mutex.
 */
#pragma once
// A log sink that keeps every call, installed for the life of a test.

#include "core/utility/Log.h"
#include "core/utility/Utility.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tallyvane::utility {

class RecordingLogSink : public LogSink {
public:
    struct Entry {
        LogLevel level;
        std::string message;
        std::exception_ptr error;
    };

    // The unnamed second argument is dropped, and an absent message is stored as "", so the two
    // can't be told apart later.
    void performLog(LogLevel priority, const std::optional<std::string>&, std::exception_ptr throwable,
                    const std::optional<std::string>& message) override {
        std::lock_guard lock(m_mutex);
        m_entries.push_back({priority, message.value_or(""), throwable});
    }

    // Returns a copy, so the caller can walk it without the lock while logging goes on.
    std::vector<Entry> entries() const {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        // Goes through entries() and takes no lock here, as std::mutex must not be locked twice by
        // one thread.
        for (auto& entry : entries()) out.push_back(entry.message);
        return out;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

// Installs a RecordingLogSink for as long as it lives.
class ScopedLogRecorder {
public:
    ScopedLogRecorder() : m_sink(std::make_shared<RecordingLogSink>()) { Log::addSink(m_sink); }
    ~ScopedLogRecorder() { Log::removeSink(m_sink); }
    RecordingLogSink& operator*() { return *m_sink; }
    RecordingLogSink* operator->() { return m_sink.get(); }

private:
    std::shared_ptr<RecordingLogSink> m_sink;
};

}  // namespace tallyvane::utility
