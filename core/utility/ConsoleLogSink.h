#pragma once
// The console sink of the logging facade: one line per call, "MM-dd HH:mm:ss.SSS <level> <tag> - <message>",
// followed by the attached failure on the next lines. A call without a tag shows the name of the source file
// it was made from, or the default tag when that is unknown. Writes are serialized, so any thread may log.

#include "core/utility/Log.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>

namespace tallyvane::utility {

class ConsoleLogSink : public LogSink {
public:
    using Now = std::function<std::chrono::system_clock::time_point()>;

    explicit ConsoleLogSink(std::string defaultTag = "app");
    // For tests: another stream and a fixed time.
    ConsoleLogSink(std::string defaultTag, std::ostream& out, Now now);

    void performLog(LogLevel priority, const std::optional<std::string>& tag, std::exception_ptr throwable,
                    const std::optional<std::string>& message) override;

    static std::string levelLabel(LogLevel level);
    // Local time as "03-07 14:05:09.042".
    static std::string formatTimestamp(std::chrono::system_clock::time_point time);
    // The failure's type and message, then each nested cause as "Caused by: ..." on its own line.
    static std::string describeFailure(const std::exception_ptr& failure);
    // The calling code's file name without folder and extension ("WebsocketClient"), while a call made
    // through the facade's level functions is being handed out on this thread.
    static std::optional<std::string> callerTag();

private:
    std::string m_defaultTag;
    std::ostream& m_out;
    Now m_now;
    std::mutex m_mutex;
};

}  // namespace tallyvane::utility
