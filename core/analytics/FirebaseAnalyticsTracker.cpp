#include "core/analytics/FirebaseAnalyticsTracker.h"

#include <algorithm>
#include <cctype>

namespace tallyvane::analytics {

namespace {

bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

FirebaseAnalyticsTracker::FirebaseAnalyticsTracker(IAnalyticsClient& client) : m_client(client) {}

void FirebaseAnalyticsTracker::logEvent(const std::string& name, const TrackerParameters& params) {
    if (isBlank(name)) return;
    AnalyticsClientParameters converted;
    for (const auto& [key, value] : params)
        if (value.converted()) converted.emplace_back(key, *value.converted());
    m_client.logEvent(name, converted);
}

void FirebaseAnalyticsTracker::logEvent(
    const std::string& name, const std::vector<std::pair<std::string, AnalyticsParameter>>& pairs) {
    TrackerParameters params;
    for (const auto& [key, value] : pairs) params.insert_or_assign(key, value);
    logEvent(name, params);
}

void FirebaseAnalyticsTracker::logEvent(const std::string& name, const remote::AnalyticsParameters& params) {
    TrackerParameters converted;
    for (const auto& [key, value] : params)
        converted.emplace(key, std::visit([](const auto& v) { return AnalyticsParameter(v); }, value));
    logEvent(name, converted);
}

void FirebaseAnalyticsTracker::logScreenView(const std::string& screenClass) {
    if (isBlank(screenClass)) return;
    logEvent("screen_view", TrackerParameters{{"screen_name", screenClass}, {"screen_class", screenClass}});
}

}  // namespace tallyvane::analytics
