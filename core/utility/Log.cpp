/*
 * Passes each log call to a process-wide list of sinks. The calls v() to wtf() go through
 * dispatch(), which notes the caller's source location for the thread and then calls log(). That
 * in turn copies the sink list under its mutex and runs the sinks with the mutex released. A
 * direct call to log() notes no location, so callSite() is null during it unless it is nested in
 * one of the other calls.
 */
#include "core/utility/Log.h"

#include <algorithm>

namespace tallyvane::utility {

namespace {

struct Sinks {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> list;
};

// Built on first use, so a call made during another file's static initialization still finds a
// constructed list.
Sinks& sinks() {
    static Sinks instance;
    return instance;
}

// A snapshot, so that sinks run without the lock and may log themselves.
std::vector<std::shared_ptr<LogSink>> snapshot() {
    std::lock_guard lock(sinks().mutex);
    return sinks().list;
}

// Points at the `where` parameter of the running v() to wtf() call, so it is valid only until that
// call returns; a sink that needs the location later must copy it.
thread_local const std::source_location* t_callSite = nullptr;

// Marks the call site for the sinks while one call is handed out; a sink that logs in turn nests its own.
class CallSiteScope {
public:
    explicit CallSiteScope(const std::source_location& where) : m_outer(t_callSite) { t_callSite = &where; }
    // Runs when a sink throws as well, so the pointer does not outlast the location it refers to.
    ~CallSiteScope() { t_callSite = m_outer; }
    CallSiteScope(const CallSiteScope&) = delete;
    CallSiteScope& operator=(const CallSiteScope&) = delete;

private:
    const std::source_location* m_outer;
};

void dispatch(LogLevel level, const std::optional<std::string>& tag, std::exception_ptr throwable,
              std::string_view message, const std::source_location& where) {
    CallSiteScope scope(where);
    // The text is copied before any sink is asked, so the copy is paid for even when no sink takes
    // the level.
    Log::log(level, tag, std::move(throwable), std::string(message));
}

}  // namespace

const std::source_location* Log::callSite() {
    return t_callSite;
}

void Log::addSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(sinks().mutex);
    sinks().list.push_back(std::move(sink));
}

// Removes every entry equal to `sink`, so one call undoes a double addSink(). A log call already
// under way holds its own snapshot: it may still reach the sink after this returns, and its
// reference keeps the sink alive until then.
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
    // Sinks run on the calling thread in the order they were added; an exception from one reaches
    // the caller and leaves the later ones uncalled.
    for (const auto& sink : snapshot())
        if (sink->isEnable(level, tag)) sink->performLog(level, tag, throwable, message);
}

bool Log::isLoggable(LogLevel level, const std::optional<std::string>& tag) {
    for (const auto& sink : snapshot())
        if (sink->isEnable(level, tag)) return true;
    return false;
}

void Log::v(std::string_view message, std::exception_ptr error, std::optional<std::string> tag,
            std::source_location where) {
    dispatch(LogLevel::VERBOSE, tag, error, message, where);
}
void Log::d(std::string_view message, std::exception_ptr error, std::optional<std::string> tag,
            std::source_location where) {
    dispatch(LogLevel::DEBUG, tag, error, message, where);
}
void Log::i(std::string_view message, std::exception_ptr error, std::optional<std::string> tag,
            std::source_location where) {
    dispatch(LogLevel::INFO, tag, error, message, where);
}
void Log::w(std::string_view message, std::exception_ptr error, std::optional<std::string> tag,
            std::source_location where) {
    dispatch(LogLevel::WARNING, tag, error, message, where);
}
void Log::e(std::string_view message, std::exception_ptr error, std::optional<std::string> tag,
            std::source_location where) {
    dispatch(LogLevel::ERROR, tag, error, message, where);
}
void Log::wtf(std::string_view message, std::exception_ptr error, std::optional<std::string> tag,
              std::source_location where) {
    dispatch(LogLevel::ASSERT, tag, error, message, where);
}

}  // namespace tallyvane::utility
