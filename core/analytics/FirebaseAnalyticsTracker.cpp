/*
 * Turns the app's events into calls on the analytics client. The other overloads and logScreenView
 * build a TrackerParameters map and pass it to the map overload, which drops blank names and
 * leaves out absent values. The map is ordered by key, so parameters reach the client sorted by
 * key, not in the caller's order.
 */
#include "core/analytics/FirebaseAnalyticsTracker.h"

#include "core/utility/TextRules.h"

namespace tallyvane::analytics {

using utility::isBlank;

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
    // Checked here because the event name is fixed and never blank, so the map overload would let
    // a blank screen through.
    if (isBlank(screenClass)) return;
    logEvent("screen_view", TrackerParameters{{"screen_name", screenClass}, {"screen_class", screenClass}});
}

}  // namespace tallyvane::analytics
