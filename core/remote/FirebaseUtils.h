#pragma once
// Sets up and fetches the remote configuration (the printer-shop link) and supplies the device's push
// token, cached and fetched again when older than 15 minutes. Calls block their thread (the token fetch
// pauses between attempts), so they run on an I/O worker; the last-fetch time is guarded.

#include "core/remote/IPushTokenProvider.h"
#include "core/remote/IRemoteConfig.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tallyvane::remote {

struct FirebaseUtilsOptions {
    std::chrono::milliseconds tokenMaxAge = std::chrono::minutes(15);
    int tokenAttempts = 10;
    std::chrono::milliseconds tokenRetryPause = std::chrono::seconds(1);
};

class FirebaseUtils {
public:
    using Options = FirebaseUtilsOptions;

    // Where the cached push token lives (the state store's value).
    struct TokenCache {
        std::function<std::optional<std::string>()> read;
        std::function<void(const std::string&)> write;
    };

    // The remote-configuration defaults and where the fetched printer-shop link is kept.
    struct BuyPrinterLink {
        std::function<std::vector<std::pair<std::string, std::string>>()> defaults;
        std::function<void(std::string)> store;
    };

    using EpochClock = std::function<std::chrono::milliseconds()>;
    using Pause = std::function<void(std::chrono::milliseconds)>;

    FirebaseUtils(IRemoteConfig& remoteConfig, IPushTokenProvider& pushTokens, TokenCache tokenCache,
                  BuyPrinterLink buyPrinterLink, EpochClock now, Pause pause, Options options = {});

    void initRemoteConfig();
    void fetchRemoteConfig();
    std::optional<std::string> getFirebasePushNotificationToken();

private:
    IRemoteConfig& m_remoteConfig;
    IPushTokenProvider& m_pushTokens;
    TokenCache m_tokenCache;
    BuyPrinterLink m_buyPrinterLink;
    EpochClock m_now;
    Pause m_pause;
    Options m_options;

    std::mutex m_mutex;
    std::optional<std::chrono::milliseconds> m_lastTokenFetch;
};

}  // namespace tallyvane::remote
