/*
 * Checks that Log reports a level as loggable once at least one registered sink accepts it. The
 * sinks belong to Log itself and outlive a test, so the list is cleared before and after.
 */
#include "core/utility/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace tallyvane::utility {
namespace {

// Takes lines from `lowest` up.
class FromLevelSink : public LogSink {
public:
    explicit FromLevelSink(LogLevel lowest) : m_lowest(lowest) {}
    bool isEnable(LogLevel level, const std::optional<std::string>&) const override {
        // Relies on the levels being declared in rising order of severity.
        return level >= m_lowest;
    }
    void performLog(LogLevel, const std::optional<std::string>&, std::exception_ptr,
                    const std::optional<std::string>&) override {}

private:
    LogLevel m_lowest;
};

TEST(LogTest, ALevelIsLoggableOnlyWhenSomeSinkTakesIt) {
    Log::removeAllSinks();
    EXPECT_FALSE(Log::isLoggable(LogLevel::ERROR)) << "no sink";
    auto warnings = std::make_shared<FromLevelSink>(LogLevel::WARNING);
    Log::addSink(warnings);
    EXPECT_FALSE(Log::isLoggable(LogLevel::INFO));
    EXPECT_TRUE(Log::isLoggable(LogLevel::WARNING));
    // The WARNING sink stays registered, so INFO becomes loggable through the second sink alone.
    auto everything = std::make_shared<FromLevelSink>(LogLevel::VERBOSE);
    Log::addSink(everything);
    EXPECT_TRUE(Log::isLoggable(LogLevel::INFO));
    Log::removeAllSinks();
}

}  // namespace
}  // namespace tallyvane::utility
