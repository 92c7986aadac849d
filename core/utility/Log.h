#pragma once
// The logging facade: every log call (level, optional tag, optional error, optional message) goes to every
// installed sink, and each sink decides what to keep. Sinks are installed at start-up; calls may come from
// any thread (the sink list is guarded, and a sink must be safe to call from several threads).

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::utility {

enum class LogLevel { VERBOSE, DEBUG, INFO, WARNING, ERROR, ASSERT };

// One sink of the facade.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual bool isEnable(LogLevel, const std::optional<std::string>&) const { return true; }
    virtual void performLog(LogLevel priority, const std::optional<std::string>& tag,
                            std::exception_ptr throwable, const std::optional<std::string>& message) = 0;
};

class Log {
public:
    static void addSink(std::shared_ptr<LogSink> sink);
    static void removeSink(const std::shared_ptr<LogSink>& sink);
    static void removeAllSinks();

    static void log(LogLevel level, const std::optional<std::string>& tag, std::exception_ptr throwable,
                    const std::optional<std::string>& message);

    // Whether some sink takes lines of this level (and tag): costly log text is built only then.
    static bool isLoggable(LogLevel level, const std::optional<std::string>& tag = {});

    static void v(std::string_view message, std::exception_ptr error = nullptr,
                  std::optional<std::string> tag = {},
                  std::source_location where = std::source_location::current());
    static void d(std::string_view message, std::exception_ptr error = nullptr,
                  std::optional<std::string> tag = {},
                  std::source_location where = std::source_location::current());
    static void i(std::string_view message, std::exception_ptr error = nullptr,
                  std::optional<std::string> tag = {},
                  std::source_location where = std::source_location::current());
    static void w(std::string_view message, std::exception_ptr error = nullptr,
                  std::optional<std::string> tag = {},
                  std::source_location where = std::source_location::current());
    static void e(std::string_view message, std::exception_ptr error = nullptr,
                  std::optional<std::string> tag = {},
                  std::source_location where = std::source_location::current());
    static void wtf(std::string_view message, std::exception_ptr error = nullptr,
                    std::optional<std::string> tag = {},
                    std::source_location where = std::source_location::current());

    // Where the call being handed to the sinks on this thread was made, when it came through v() to wtf();
    // a sink may read it during performLog.
    static const std::source_location* callSite();
};

}  // namespace tallyvane::utility
