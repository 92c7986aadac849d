/*
 * Carries probe requests one way as a counter and answers the other way as events, so the asker
 * and the host never call each other directly.
 */
#include "core/entry/LocalNetworkPermissionHelper.h"

#include "core/utility/Log.h"

namespace tallyvane::entry {

using utility::Log;

LocalNetworkPermissionHelper::LocalNetworkPermissionHelper(utility::Executor io)
    : m_scope(utility::getNewCoroutineScope(std::move(io), "LocalNetworkPermission")) {}

void LocalNetworkPermissionHelper::setCheckLocalNetworkPermission() {
    Log::i("setCheckLocalNetworkPermission triggered");
    // The new number is computed from the last one inside update(): an empty value gives 0 + 1 =
    // 1, and 4 gives 5.
    m_requests.update(
        [](const std::optional<int>& last) { return std::optional<int>(last.value_or(0) + 1); });
}

void LocalNetworkPermissionHelper::onLocalNetworkPermissionGranted(bool granted) {
    Log::i(std::string("onLocalNetworkPermissionGranted: ") + (granted ? "true" : "false"));
    m_scope.launch([this, granted]() -> utility::Awaitable<void> { co_await m_answers.emit(granted); });
}

}  // namespace tallyvane::entry
