#pragma once
// The local-network probe the host lends the core. A request is a new number in checkLocalNetworkPermission
// (1 for the first, then one more each time), so every request is a change even when the last answer was the
// same; requests faster than the host takes them merge into the latest. The host answers through
// onLocalNetworkPermissionGranted, whose answer goes out from a background scope on a stream without replay:
// an answer nobody is collecting is lost. Safe from any thread.

#include "core/utility/CoroutineScope.h"
#include "core/utility/EventStream.h"
#include "core/utility/ObservableValue.h"

#include <optional>

namespace tallyvane::entry {

class LocalNetworkPermissionHelper {
public:
    explicit LocalNetworkPermissionHelper(utility::Executor io);

    void setCheckLocalNetworkPermission();
    const utility::ObservableValue<std::optional<int>>& checkLocalNetworkPermission() const {
        return m_requests;
    }

    // Returns at once; the answer is emitted later, in the background scope.
    void onLocalNetworkPermissionGranted(bool granted);
    const utility::EventStream<bool>& localNetworkPermissionAnswers() const { return m_answers; }

private:
    utility::ObservableValue<std::optional<int>> m_requests;
    utility::EventStream<bool> m_answers;
    utility::CoroutineScope m_scope;
};

}  // namespace tallyvane::entry
