#pragma once
// The seam to the analytics service: one event by name with parameters already in the service's value
// kinds (text, 64-bit integer, double), in the order given. Implementations are safe from any thread.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tallyvane::analytics {

using AnalyticsClientValue = std::variant<std::string, std::int64_t, double>;
using AnalyticsClientParameters = std::vector<std::pair<std::string, AnalyticsClientValue>>;

class IAnalyticsClient {
public:
    virtual ~IAnalyticsClient() = default;
    virtual void logEvent(const std::string& name, const AnalyticsClientParameters& parameters) = 0;
};

}  // namespace tallyvane::analytics
