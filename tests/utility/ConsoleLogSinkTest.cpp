/*
 * Checks the exact text ConsoleLogSink writes: timestamp, level label, tag and message on one
 * line, then any failure with its causes. The sinks write to a string stream and take their time
 * from a fixed function, which makes the output repeatable. That time is built from local calendar
 * fields, so the expected text holds in whatever time zone the machine uses.
 */
#include "core/utility/ConsoleLogSink.h"

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <stdexcept>

namespace tallyvane::utility {
namespace {

// 7 March, 14:05:09.042 in the machine's local time zone.
std::chrono::system_clock::time_point localMarchSeventh() {
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so the 2 below means March.
    local.tm_year = 2025 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 9;
    // A negative value lets mktime work out whether daylight saving applies; a fixed 0 or 1 could
    // shift the hour away from 14.
    local.tm_isdst = -1;
    // time_t carries no milliseconds here, so the 42 are added after the conversion.
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(42);
}

struct LabelCase {
    const char* name;
    LogLevel level;
    const char* label;
};

class ConsoleLogSinkLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ConsoleLogSinkLabelTest, EachLevelHasItsLabel) {
    std::ostringstream out;
    // The function is passed as the sink's time source, so each line it writes bears the same
    // timestamp.
    ConsoleLogSink sink("app", out, localMarchSeventh);
    sink.performLog(GetParam().level, std::string("AppViewModel"), nullptr, std::string("Connected"));
    EXPECT_EQ(out.str(),
              std::string("03-07 14:05:09.042 ") + GetParam().label + " AppViewModel - Connected\n");
}

// WARNING is the one level whose label differs from its name: it prints as WARN.
INSTANTIATE_TEST_SUITE_P(Levels, ConsoleLogSinkLabelTest,
                         ::testing::Values(LabelCase{"Verbose", LogLevel::VERBOSE, "💜 VERBOSE"},
                                           LabelCase{"Debug", LogLevel::DEBUG, "💚 DEBUG"},
                                           LabelCase{"Info", LogLevel::INFO, "💙 INFO"},
                                           LabelCase{"Warning", LogLevel::WARNING, "💛 WARN"},
                                           LabelCase{"Error", LogLevel::ERROR, "❤️ ERROR"},
                                           LabelCase{"Assert", LogLevel::ASSERT, "💞 ASSERT"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConsoleLogSinkTest, CallWithoutTagUsesTheDefaultTag) {
    std::ostringstream out;
    ConsoleLogSink sink("app", out, localMarchSeventh);
    // With neither tag nor message, the sink's own "app" fills the tag, and the separator stays
    // with its trailing space.
    sink.performLog(LogLevel::INFO, std::nullopt, nullptr, std::nullopt);
    EXPECT_EQ(out.str(), "03-07 14:05:09.042 💙 INFO app - \n");
}

TEST(ConsoleLogSinkTest, FailureFollowsOnTheNextLinesWithItsCauses) {
    std::ostringstream out;
    ConsoleLogSink sink("app", out, localMarchSeventh);
    std::exception_ptr failure;
    try {
        try {
            throw std::runtime_error("socket closed");
        } catch (...) {
            // Called while the runtime_error is being handled, so it is stored inside the
            // logic_error as its cause.
            std::throw_with_nested(std::logic_error("send failed"));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    sink.performLog(LogLevel::ERROR, std::string("link"), failure, std::string("Could not send"));
    const std::string text = out.str();
    EXPECT_EQ(text.substr(0, text.find('\n')), "03-07 14:05:09.042 ❤️ ERROR link - Could not send");
    // The outer type reads std::_Nested_exception<...> because libstdc++'s throw_with_nested
    // throws a wrapper derived from the given type. This expectation is therefore tied to that
    // library.
    EXPECT_NE(text.find("\nstd::_Nested_exception<std::logic_error>: send failed\nCaused by: "
                        "std::runtime_error: socket closed\n"),
              std::string::npos)
        << text;
}

TEST(ConsoleLogSinkTest, TimestampPadsEveryField) {
    // Month 3 becomes 03, minute 5 becomes 05 and 42 ms become 042.
    EXPECT_EQ(ConsoleLogSink::formatTimestamp(localMarchSeventh()), "03-07 14:05:09.042");
}

}  // namespace
}  // namespace tallyvane::utility
