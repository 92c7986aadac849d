/*
 * Settles yes-or-no questions by trial or lookup: a code by decoding it and dropping the result,
 * two places by their upper-cased names, and the entrance and the network by reading the AppState
 * passed in. The two coroutines hold the state and the clock by reference, so both must outlive
 * the wait.
 */
#include "core/app/StateChecks.h"

#include "core/models/RobotServerConnectionConfig.h"
#include "core/utility/Json.h"

#include <unicode/unistr.h>

#include <algorithm>

namespace tallyvane::app {

bool isValidQrData(std::string_view qrData) {
    try {
        utility::jsonConfig.decode<models::RobotServerConnectionConfig>(qrData);
        return true;
    } catch (...) {
        // Whatever the decoder throws counts as "not valid", so no exception leaves this check.
        return false;
    }
}

namespace {
std::optional<std::string> upperName(const std::optional<models::Location>& location) {
    if (!location) return std::nullopt;
    std::string upper;
    // ICU maps case beyond ASCII, so "café" and "CAFÉ" match, which a bytewise toupper would miss.
    icu::UnicodeString::fromUTF8(location->name).toUpper().toUTF8String(upper);
    return upper;
}
}  // namespace

bool areLocationsSame(const std::optional<models::Location>& location1,
                      const std::optional<models::Location>& location2) {
    // Two missing locations are equal, while a missing one differs from one with an empty name.
    return upperName(location1) == upperName(location2);
}

utility::Awaitable<bool> canGoToEntrance(AppState& appState) {
    auto locations = co_await appState.getLocations();
    // A list not fetched yet gives the same answer as one without an entrance.
    if (!locations) co_return false;
    co_return std::any_of(locations->begin(), locations->end(),
                          [](const models::Location& l) { return l.type == models::LocationType::ENTRANCE; });
}

utility::Awaitable<bool> waitForNetworkReady(AppState& appState, utility::IClock& clock,
                                             std::int64_t maxWaitMs, std::int64_t pollMs) {
    if (maxWaitMs < 1) co_return false;
    const std::int64_t deadline = clock.nowMillis() + maxWaitMs;
    for (;;) {
        if (appState.networkConnection.value() != NetworkConnection::NONE) co_return true;
        // The network is looked at before the deadline, so it gets one last look after the final
        // sleep. With maxWaitMs 1000 and pollMs 300 the looks fall at about 0, 300, 600, 900 and
        // 1200 ms, and the wait gives up at 1200.
        if (clock.nowMillis() >= deadline) co_return false;
        co_await clock.sleepFor(std::chrono::milliseconds(pollMs));
    }
}

}  // namespace tallyvane::app
