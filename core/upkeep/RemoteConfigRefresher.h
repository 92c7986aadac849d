#pragma once
// Refreshes the remote configuration every interval while the app is in the foreground. Runs on the main
// executor; the fetch itself goes to the I/O pool.

#include "core/remote/FirebaseUtils.h"
#include "core/upkeep/ForegroundLoop.h"
#include "core/utility/CoroutineContextProvider.h"
#include "core/utility/IClock.h"

#include <chrono>
#include <memory>

namespace tallyvane::upkeep {

struct RemoteConfigRefresherOptions {
    std::chrono::milliseconds refreshInterval{3'600'000};
};

class RemoteConfigRefresher {
public:
    using Options = RemoteConfigRefresherOptions;

    // The collaborators must outlive the main executor's last turn, as the container's singletons do.
    RemoteConfigRefresher(remote::FirebaseUtils& firebaseUtils, utility::CoroutineContextProvider contexts,
                          utility::IClock& clock, Options options = {});
    ~RemoteConfigRefresher();
    RemoteConfigRefresher(const RemoteConfigRefresher&) = delete;
    RemoteConfigRefresher& operator=(const RemoteConfigRefresher&) = delete;

    // Opens the scope the refreshes run in; until then (and after stop()) a tick fetches nothing.
    void start();
    // Refreshes once an interval has passed, then every interval; a second call starts the count again.
    void resume();
    // No further refresh; one under way goes on.
    void pause();
    // No further refresh, and one under way ends.
    void stop();

private:
    utility::Awaitable<void> refreshRemoteConfig();

    remote::FirebaseUtils& m_firebaseUtils;
    const utility::CoroutineContextProvider m_contexts;
    const Options m_options;

    ForegroundLoop m_loop;
};

}  // namespace tallyvane::upkeep
