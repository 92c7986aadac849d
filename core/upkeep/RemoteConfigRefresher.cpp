/*
 * Fetches the remote configuration on the I/O pool each time a ForegroundLoop ticks. The lifecycle
 * methods pass straight to that loop, which calls refreshRemoteConfig(); a failed fetch is logged
 * there and the next tick tries again.
 */
#include "core/upkeep/RemoteConfigRefresher.h"

#include "core/storage/RunOnIo.h"
#include "core/utility/FailureOf.h"
#include "core/utility/Log.h"

#include <utility>

namespace tallyvane::upkeep {

using utility::Awaitable;
using utility::Log;

namespace {

// Named as the root screen's scope the refreshes ran in before, so an escaping failure reads the same.
constexpr const char* kScopeName = "viewModelScope";

}  // namespace

RemoteConfigRefresher::RemoteConfigRefresher(remote::FirebaseUtils& firebaseUtils,
                                             utility::CoroutineContextProvider contexts,
                                             utility::IClock& clock, Options options)
    : m_firebaseUtils(firebaseUtils),
      m_contexts(std::move(contexts)),
      m_options(options),
      m_loop(m_contexts.main, clock, kScopeName, [this] { return refreshRemoteConfig(); }) {}

RemoteConfigRefresher::~RemoteConfigRefresher() = default;

void RemoteConfigRefresher::start() {
    m_loop.start();
}

void RemoteConfigRefresher::resume() {
    // The interval serves as first delay and as period, so resuming fetches nothing at once: with
    // the default of 3,600,000 ms the first refresh comes after an hour.
    m_loop.resume(m_options.refreshInterval, m_options.refreshInterval);
}

void RemoteConfigRefresher::pause() {
    m_loop.pause();
}

void RemoteConfigRefresher::stop() {
    m_loop.stop();
}

Awaitable<void> RemoteConfigRefresher::refreshRemoteConfig() {
    auto fetching =
        storage::runOnIo(m_contexts.io, [&utils = m_firebaseUtils]() { utils.fetchRemoteConfig(); });
    // Taking the failure as a value keeps it from escaping into the loop that awaits this tick.
    auto failure = co_await utility::failureOf(std::move(fetching));
    if (failure) Log::e("Failed to refresh remote config", failure);
}

}  // namespace tallyvane::upkeep
