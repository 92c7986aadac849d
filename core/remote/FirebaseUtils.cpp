/*
 * Connects a remote configuration service and a push token service to storage passed in as
 * callbacks. A configuration fetch ends with the link being read back and stored, whether or not
 * the fetch worked. A token request goes from the cache to the provider, with retries, and a
 * fetched token is written back to the cache. The mutex covers the last-fetch time alone, so no
 * callback runs under it except the clock.
 */
#include "core/remote/FirebaseUtils.h"

#include "core/utility/Log.h"

namespace tallyvane::remote {

using utility::Log;

namespace {
constexpr const char* kBuyPrinterLinkKey = "BUY_PRINTER_LINK";
}

FirebaseUtils::FirebaseUtils(IRemoteConfig& remoteConfig, IPushTokenProvider& pushTokens,
                             TokenCache tokenCache, BuyPrinterLink buyPrinterLink, EpochClock now,
                             Pause pause, Options options)
    : m_remoteConfig(remoteConfig),
      m_pushTokens(pushTokens),
      m_tokenCache(std::move(tokenCache)),
      m_buyPrinterLink(std::move(buyPrinterLink)),
      m_now(std::move(now)),
      m_pause(std::move(pause)),
      m_options(options) {}

void FirebaseUtils::initRemoteConfig() {
    m_remoteConfig.setDefaults(m_buyPrinterLink.defaults());
}

void FirebaseUtils::fetchRemoteConfig() {
    try {
        m_remoteConfig.fetchAndActivate();
    } catch (const std::exception&) {
        Log::e("Failed to fetch and activate remote config", std::current_exception());
    }
    // This also runs after a failed fetch, so the store then receives the active or default value,
    // or an empty string.
    std::string link = m_remoteConfig.getString(kBuyPrinterLinkKey);
    m_buyPrinterLink.store(link);
    Log::i("BUY_PRINTER_LINK: " + link);
}

std::optional<std::string> FirebaseUtils::getFirebasePushNotificationToken() {
    const std::optional<std::string> cached = m_tokenCache.read();
    const std::chrono::milliseconds now = m_now();
    bool stale;
    {
        std::lock_guard lock(m_mutex);
        // A token this helper never fetched (stored by the push listener) has no age and is never stale.
        stale = m_lastTokenFetch && now - *m_lastTokenFetch > m_options.tokenMaxAge;
    }
    // The age test is strict: with the default limit, a token exactly 15 minutes old is still
    // served.
    if (cached && !stale) return cached;

    for (int attempt = 0; attempt < m_options.tokenAttempts; ++attempt) {
        try {
            if (auto token = m_pushTokens.currentToken()) {
                m_tokenCache.write(*token);
                std::lock_guard lock(m_mutex);
                m_lastTokenFetch = m_now();
                return token;
            }
        } catch (const std::exception&) {
            Log::e("Failed to get Firebase push notification token", std::current_exception());
        }
        // A provider without a token counts as a failed attempt, just like a throw. With the
        // defaults, ten failures pause for ten seconds in total.
        m_pause(m_options.tokenRetryPause);
    }
    Log::e("Failed to get Firebase push notification token after " + std::to_string(m_options.tokenAttempts) +
           " retries");
    // A stale token is still returned when every attempt fails; the result is empty only if
    // nothing was cached.
    return cached;
}

}  // namespace tallyvane::remote
