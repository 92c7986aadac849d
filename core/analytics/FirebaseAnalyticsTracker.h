#pragma once
// The app's one gateway to analytics: drops events with a blank name, converts each parameter to one of the
// service's value kinds and hands the event to the analytics client. Keeps no state and takes no lock; it
// runs on the caller's thread, and a failure of the client reaches the caller.

#include "core/analytics/AnalyticsClient.h"
#include "core/remote/IAnalyticsEventSink.h"

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyvane::analytics {

template <class T>
concept TextStreamable = requires(std::ostream& out, const T& value) {
    out << value;
};

// One parameter value of any kind, held as the kind it is sent as: absent, text, 64-bit integer (also
// booleans, as 1 or 0) or double (also floats); any other value by its text form.
class AnalyticsParameter {
public:
    AnalyticsParameter(std::nullopt_t) {}
    AnalyticsParameter(std::string text) : m_value(std::move(text)) {}
    AnalyticsParameter(std::string_view text) : m_value(std::string(text)) {}
    AnalyticsParameter(const char* text) : m_value(std::string(text)) {}
    AnalyticsParameter(bool flag) : m_value(std::int64_t{flag ? 1 : 0}) {}
    template <std::integral I>
    requires(!std::same_as<I, bool>) AnalyticsParameter(I number)
        : m_value(static_cast<std::int64_t>(number)) {}
    template <std::floating_point F>
    AnalyticsParameter(F number) : m_value(static_cast<double>(number)) {}
    template <class T>
    AnalyticsParameter(const std::optional<T>& value) {
        if (value) m_value = AnalyticsParameter(*value).m_value;
    }
    template <class T>
    requires(!std::convertible_to<T, std::string_view> && !std::is_arithmetic_v<T> && TextStreamable<T>)
        AnalyticsParameter(const T& other) {
        std::ostringstream text;
        text << other;
        m_value = text.str();
    }

    const std::optional<AnalyticsClientValue>& converted() const { return m_value; }

private:
    std::optional<AnalyticsClientValue> m_value;
};

using TrackerParameters = std::map<std::string, AnalyticsParameter>;

class FirebaseAnalyticsTracker : public remote::IAnalyticsEventSink {
public:
    explicit FirebaseAnalyticsTracker(IAnalyticsClient& client);

    void logEvent(const std::string& name, const TrackerParameters& params);
    // Pairs of key and value; a later pair replaces an earlier one with the same key.
    void logEvent(const std::string& name,
                  const std::vector<std::pair<std::string, AnalyticsParameter>>& pairs);
    // The seam the navigator and the cloud-failure handling log through.
    void logEvent(const std::string& name, const remote::AnalyticsParameters& params) override;

    void logScreenView(const std::string& screenClass);

private:
    IAnalyticsClient& m_client;
};

}  // namespace tallyvane::analytics
