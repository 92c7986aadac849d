/*
 * Registers the device's push token in two steps, first with the cloud contact service and then in
 * the local data store, driven by a ForegroundLoop whose tick calls sendFbToken(). start(),
 * resume(), pause() and stop() pass straight to that loop, with the delay and period taken from
 * the options. sendFbToken() can also be awaited directly, as RobotLinkSupervisor does after a
 * change of connection.
 */
#include "core/upkeep/PushTokenKeeper.h"

#include "core/storage/RunOnIo.h"
#include "core/upkeep/ConnectionConfigTerms.h"
#include "core/utility/FailureOf.h"
#include "core/utility/Log.h"
#include "core/utility/Retry.h"

#include <utility>

namespace tallyvane::upkeep {

using utility::Awaitable;
using utility::Log;

namespace {

// Named as the root screen's scope these registrations ran in before, so an escaping failure reads the same.
constexpr const char* kScopeName = "viewModelScope";

}  // namespace

// m_loop is built from m_contexts, not from the parameter, which has been moved from by then;
// m_contexts must therefore stay declared before m_loop.
PushTokenKeeper::PushTokenKeeper(services::IUtilityService& utilityService,
                                 remote::FirebaseUtils& firebaseUtils,
                                 cloud::IContactGrpcService& contactGrpcService,
                                 storage::DataStoreRepository& dataStoreRepository,
                                 utility::CoroutineContextProvider contexts, utility::IClock& clock,
                                 Options options)
    : m_utilityService(utilityService),
      m_firebaseUtils(firebaseUtils),
      m_contactGrpcService(contactGrpcService),
      m_dataStoreRepository(dataStoreRepository),
      m_contexts(std::move(contexts)),
      m_clock(clock),
      m_options(options),
      m_loop(m_contexts.main, clock, kScopeName, [this] { return sendFbToken(); }) {}

PushTokenKeeper::~PushTokenKeeper() = default;

void PushTokenKeeper::start() {
    m_loop.start();
}

void PushTokenKeeper::resume() {
    // With the default options the first tick is due at once and the next one 86,400,000 ms, or 24
    // hours, later.
    m_loop.resume(m_options.delay, m_options.period);
}

void PushTokenKeeper::pause() {
    m_loop.pause();
}

void PushTokenKeeper::stop() {
    m_loop.stop();
}

Awaitable<void> PushTokenKeeper::sendFbToken() {
    const auto settings = co_await m_utilityService.getUserSettings();
    const auto& current = settings.currentRobotServerConnectionConfig;
    if (!current || !hasAccessCode(*current)) co_return;
    auto fetching = storage::runOnIo(
        m_contexts.io, [&utils = m_firebaseUtils]() { return utils.getFirebasePushNotificationToken(); });
    const auto token = co_await std::move(fetching);
    if (!token) co_return;

    auto operation = registerToken(*token);
    auto failure = co_await utility::failureOf(std::move(operation));
    if (failure) Log::e("Failed to send FirebaseMobile to server", failure);
}

// The token is taken by value, so the lambda's reference to it points into this coroutine's frame
// and holds across the retries. A failed addMobile leaves by exception before the store is
// touched, so the token is stored only after the cloud call succeeded.
Awaitable<void> PushTokenKeeper::registerToken(std::string token) {
    Log::i("Sending FirebaseMobile to server: ");
    auto adding = utility::retry(
        m_options.attempts, m_options.retryDelay.count(),
        [this, &token]() { return m_contactGrpcService.addMobile(token); }, m_clock);
    co_await std::move(adding);
    auto storing = m_dataStoreRepository.setFbMobileTokenSaved(token);
    auto saved = co_await std::move(storing);
    // The store answers with a result, not an exception: a token it did not keep is no success.
    if (!saved) std::rethrow_exception(saved.error());
    Log::i("Successfully sent FirebaseMobile to server");
}

}  // namespace tallyvane::upkeep
