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
      m_clock(clock),
      m_options(options),
      m_scope(utility::getNewCoroutineScope(m_contexts.main, kScopeName)) {
    m_scope.cancel();
}

RemoteConfigRefresher::~RemoteConfigRefresher() {
    stop();
}

void RemoteConfigRefresher::start() {
    m_scope = utility::getNewCoroutineScope(m_contexts.main, kScopeName);
}

void RemoteConfigRefresher::resume() {
    pause();
    const auto interval = m_options.refreshInterval.count();
    m_timer = std::make_unique<utility::CancellableTimer>(
        m_contexts.main, m_clock, interval, interval,
        [this] { m_scope.launch([this]() { return refreshRemoteConfig(); }); });
    m_timer->start();
}

void RemoteConfigRefresher::pause() {
    if (m_timer) m_timer->cancel();
    m_timer.reset();
}

void RemoteConfigRefresher::stop() {
    pause();
    m_scope.cancel();
}

Awaitable<void> RemoteConfigRefresher::refreshRemoteConfig() {
    auto fetching =
        storage::runOnIo(m_contexts.io, [&utils = m_firebaseUtils]() { utils.fetchRemoteConfig(); });
    auto failure = co_await utility::failureOf(std::move(fetching));
    if (failure) Log::e("Failed to refresh remote config", failure);
}

}  // namespace tallyvane::upkeep
