#pragma once
// The seam to the analytics tracker: one named event with its parameters. Safe from any thread.

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace tallyvane::remote {

using AnalyticsValue = std::variant<std::string, bool, std::int64_t, double>;
using AnalyticsParameters = std::map<std::string, AnalyticsValue>;

class IAnalyticsEventSink {
public:
    virtual ~IAnalyticsEventSink() = default;
    virtual void logEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
};

}  // namespace tallyvane::remote
