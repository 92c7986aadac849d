#include "core/utility/Log.h"

#include <algorithm>

namespace tallyvane::utility {

namespace {

struct Sinks {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> list;
};

Sinks& sinks() {
    static Sinks instance;
    return instance;
}

// A snapshot, so that sinks run without the lock and may log themselves.
std::vector<std::shared_ptr<LogSink>> snapshot() {
    std::lock_guard lock(sinks().mutex);
    return sinks().list;
}

}  // namespace

void Log::addSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(sinks().mutex);
    sinks().list.push_back(std::move(sink));
}

void Log::removeSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(sinks().mutex);
    auto& list = sinks().list;
    list.erase(std::remove(list.begin(), list.end(), sink), list.end());
}

void Log::removeAllSinks() {
    std::lock_guard lock(sinks().mutex);
    sinks().list.clear();
}

void Log::log(LogLevel level, const std::optional<std::string>& tag, std::exception_ptr throwable,
              const std::optional<std::string>& message) {
    for (const auto& sink : snapshot())
        if (sink->isEnable(level, tag)) sink->performLog(level, tag, throwable, message);
}

void Log::v(std::string_view message, std::exception_ptr error, std::optional<std::string> tag) {
    log(LogLevel::VERBOSE, tag, error, std::string(message));
}
void Log::d(std::string_view message, std::exception_ptr error, std::optional<std::string> tag) {
    log(LogLevel::DEBUG, tag, error, std::string(message));
}
void Log::i(std::string_view message, std::exception_ptr error, std::optional<std::string> tag) {
    log(LogLevel::INFO, tag, error, std::string(message));
}
void Log::w(std::string_view message, std::exception_ptr error, std::optional<std::string> tag) {
    log(LogLevel::WARNING, tag, error, std::string(message));
}
void Log::e(std::string_view message, std::exception_ptr error, std::optional<std::string> tag) {
    log(LogLevel::ERROR, tag, error, std::string(message));
}
void Log::wtf(std::string_view message, std::exception_ptr error, std::optional<std::string> tag) {
    log(LogLevel::ASSERT, tag, error, std::string(message));
}

}  // namespace tallyvane::utility
