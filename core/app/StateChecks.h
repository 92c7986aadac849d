#pragma once
// Small questions about the domain records and the state store: a valid QR connection code, two locations
// being one place, an entrance to go to, a network to talk over. Safe from any thread.

#include "core/app/AppState.h"
#include "core/models/Location.h"
#include "core/utility/Awaitable.h"
#include "core/utility/IClock.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tallyvane::app {

// True when the text decodes as a connection configuration.
bool isValidQrData(std::string_view qrData);

// Same name without regard to letter case; a missing location has no name.
bool areLocationsSame(const std::optional<models::Location>& location1,
                      const std::optional<models::Location>& location2);

// True once the location list holds an entrance.
utility::Awaitable<bool> canGoToEntrance(AppState& appState);

// Waits for any network connection, looking every pollMs up to maxWaitMs; false at once for maxWaitMs < 1.
utility::Awaitable<bool> waitForNetworkReady(AppState& appState, utility::IClock& clock,
                                             std::int64_t maxWaitMs, std::int64_t pollMs);

}  // namespace tallyvane::app
