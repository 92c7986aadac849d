#pragma once
// Keeps this device's push token registered with the organization's cloud account: once after a delay and
// then every period while the app is in the foreground, and on demand when the stored connection changes.
// Runs on the main executor; reading the token goes to the I/O pool.

#include "core/cloud/IContactGrpcService.h"
#include "core/remote/FirebaseUtils.h"
#include "core/services/IUtilityService.h"
#include "core/storage/DataStoreRepository.h"
#include "core/upkeep/ForegroundLoop.h"
#include "core/utility/CoroutineContextProvider.h"
#include "core/utility/IClock.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace tallyvane::upkeep {

struct PushTokenKeeperOptions {
    std::chrono::milliseconds delay{0};
    std::chrono::milliseconds period{86'400'000};
    std::int32_t attempts = 3;
    std::chrono::milliseconds retryDelay{3000};
};

class PushTokenKeeper {
public:
    using Options = PushTokenKeeperOptions;

    // The collaborators must outlive the main executor's last turn, as the container's singletons do.
    PushTokenKeeper(services::IUtilityService& utilityService, remote::FirebaseUtils& firebaseUtils,
                    cloud::IContactGrpcService& contactGrpcService,
                    storage::DataStoreRepository& dataStoreRepository,
                    utility::CoroutineContextProvider contexts, utility::IClock& clock, Options options = {});
    ~PushTokenKeeper();
    PushTokenKeeper(const PushTokenKeeper&) = delete;
    PushTokenKeeper& operator=(const PushTokenKeeper&) = delete;

    // Opens the scope the periodic registrations run in; until then (and after stop()) a tick sends nothing.
    void start();
    // Registers after the delay and then every period; a second call starts the count again.
    void resume();
    // No further tick; a registration under way goes on.
    void pause();
    // No further tick, and a registration under way ends.
    void stop();

    // Registers the token when the current connection has an access code and the device has a token; a
    // failure is logged, not passed on.
    utility::Awaitable<void> sendFbToken();

private:
    utility::Awaitable<void> registerToken(std::string token);

    services::IUtilityService& m_utilityService;
    remote::FirebaseUtils& m_firebaseUtils;
    cloud::IContactGrpcService& m_contactGrpcService;
    storage::DataStoreRepository& m_dataStoreRepository;
    const utility::CoroutineContextProvider m_contexts;
    utility::IClock& m_clock;
    const Options m_options;

    ForegroundLoop m_loop;
};

}  // namespace tallyvane::upkeep
