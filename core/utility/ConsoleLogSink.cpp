/*
 * Turns a log call into one block of text and writes it to a stream in a single locked step. The
 * time, level, tag and message make up the first line, and an attached exception is unwound into
 * its chain of causes below it. A missing tag is derived from the call site the logging facade
 * provides, then from the default tag.
 */
#include "core/utility/ConsoleLogSink.h"

#include "core/utility/Utility.h"

#include <fmt/format.h>
#include <boost/core/demangle.hpp>

#include <cxxabi.h>
#include <ctime>
#include <filesystem>
#include <iostream>

namespace tallyvane::utility {

ConsoleLogSink::ConsoleLogSink(std::string defaultTag)
    : ConsoleLogSink(std::move(defaultTag), std::cout, [] { return std::chrono::system_clock::now(); }) {}

// The stream is held by reference and must outlive the sink.
ConsoleLogSink::ConsoleLogSink(std::string defaultTag, std::ostream& out, Now now)
    : m_defaultTag(std::move(defaultTag)), m_out(out), m_now(std::move(now)) {}

std::string ConsoleLogSink::levelLabel(LogLevel level) {
    switch (level) {
        case LogLevel::VERBOSE:
            return "💜 VERBOSE";
        case LogLevel::DEBUG:
            return "💚 DEBUG";
        case LogLevel::INFO:
            return "💙 INFO";
        case LogLevel::WARNING:
            return "💛 WARN";
        case LogLevel::ERROR:
            return "❤️ ERROR";
        case LogLevel::ASSERT:
            return "💞 ASSERT";
    }
    return "?";
}

std::string ConsoleLogSink::formatTimestamp(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    // localtime_r fills this local buffer, while localtime would share one between threads.
    std::tm local{};
    localtime_r(&seconds, &local);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
    // The remainder keeps the sign of its operand, so a time before the epoch gives a negative
    // value: -1 becomes 999.
    if (millis < 0) millis += 1000;
    return fmt::format("{:02}-{:02} {:02}:{:02}:{:02}.{:03}", local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec, millis);
}

std::string ConsoleLogSink::describeFailure(const std::exception_ptr& failure) {
    std::string text;
    std::exception_ptr current = failure;
    // `depth` separates the outermost failure from its causes and caps the chain at 16 entries.
    for (int depth = 0; current && depth < 16; ++depth) {
        std::exception_ptr next;
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            text +=
                (depth ? "\nCaused by: " : "") + boost::core::demangle(typeid(e).name()) + ": " + e.what();
            // An exception thrown with std::throw_with_nested also derives from
            // std::nested_exception, which holds its cause. Without one, `next` stays null and the
            // loop ends.
            if (auto* nested = dynamic_cast<const std::nested_exception*>(&e)) next = nested->nested_ptr();
        } catch (...) {
            // Something not derived from std::exception, such as a thrown int, has no message to
            // ask for, so only its type name is shown.
            const std::type_info* type = abi::__cxa_current_exception_type();
            text += (depth ? "\nCaused by: " : "") + (type ? boost::core::demangle(type->name()) : "unknown");
        }
        current = next;
    }
    return text;
}

std::optional<std::string> ConsoleLogSink::callerTag() {
    const std::source_location* where = Log::callSite();
    if (!where || !where->file_name() || !*where->file_name()) return std::nullopt;
    std::string stem = std::filesystem::path(where->file_name()).stem().string();
    if (stem.empty()) return std::nullopt;
    return stem;
}

void ConsoleLogSink::performLog(LogLevel priority, const std::optional<std::string>& tag,
                                std::exception_ptr throwable, const std::optional<std::string>& message) {
    // The line is built before the lock is taken, so threads wait for each other only during the
    // write. callerTag() is consulted only when no tag was passed.
    std::string line = formatTimestamp(m_now()) + " " + levelLabel(priority) + " " +
                       (tag ? *tag : callerTag().value_or(m_defaultTag)) + " - " + message.value_or("");
    if (throwable) line += "\n" + describeFailure(throwable);
    line += '\n';
    std::lock_guard lock(m_mutex);
    m_out << line << std::flush;
}

}  // namespace tallyvane::utility
