#pragma once
// The app's service over the user settings, the saved connections, the cached locations and routes, remote
// prints, local notifications and the daily print request numbers. Every settings change is one
// read-change-store step under the settings lock (a change must not call back into the settings operations);
// request numbers are drawn under a lock of their own.
// Operations may be awaited from any executor; fetches and background refreshes run on the I/O executor.

#include "core/app/AppState.h"
#include "core/services/ILocalNotifier.h"
#include "core/services/IUtilityService.h"
#include "core/storage/DataStoreRepository.h"
#include "core/storage/IOldPrintTaskRepository.h"
#include "core/utility/AsyncMutex.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/IClock.h"

#include <date/tz.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace tallyvane::services {

class UtilityService final : public IUtilityService {
public:
    struct Options {
        // Age from which a cached list of locations or routes is refreshed in the background.
        std::chrono::milliseconds cacheAgeLimit{300000};
        // Local hour at which a new business day starts the request numbers again at 1.
        std::chrono::hours businessDayStart{4};
    };
    // The device's region code (US) or, without a region, its language code.
    using LocaleProvider = std::function<std::string()>;
    // The device's time zone, asked for every request number; empty for the system's (TZ first).
    using TimeZoneProvider = std::function<const date::time_zone&()>;

    UtilityService(storage::DataStoreRepository& dataStoreRepository,
                   storage::IOldPrintTaskRepository& oldPrintTaskRepository, app::AppState& appState,
                   ILocalNotifier& localNotifier, LocaleProvider getLocale, utility::Executor io,
                   utility::IClock& clock, TimeZoneProvider timeZone, Options options);
    // With the device's time zone and the default options.
    UtilityService(storage::DataStoreRepository& dataStoreRepository,
                   storage::IOldPrintTaskRepository& oldPrintTaskRepository, app::AppState& appState,
                   ILocalNotifier& localNotifier, LocaleProvider getLocale, utility::Executor io,
                   utility::IClock& clock);

    std::vector<models::Location> filterLocations(const std::vector<models::Location>& locations,
                                                  const LocationFilter& filter = {}) const override;
    utility::Awaitable<std::vector<models::Location>> getLocations(
        robotlink::IMultiRobotComsClient& multiRobotComsClient, bool forceRefresh) override;
    utility::Awaitable<std::int32_t> getNextPrintTaskRequestNumber() override;
    utility::Awaitable<std::vector<models::PrintTask>> getRemotePrints(
        cloud::IPrintGrpcService& printGrpcService, bool forceRefresh) override;
    utility::Awaitable<std::vector<models::Route>> getRoutes(
        robotlink::IMultiRobotComsClient& multiRobotComsClient, bool forceRefresh) override;
    utility::Awaitable<models::UserSettings> getUserSettings() override;
    utility::Awaitable<void> saveUserSettings(models::UserSettings userSettings) override;
    utility::Awaitable<models::UserSettings> updateUserSettings(
        std::function<models::UserSettings(models::UserSettings)> change) override;
    utility::Awaitable<void> sendPushNotification(std::string title, std::string message) override;
    utility::Awaitable<void> setRobotServerConnectionConfig(
        models::RobotServerConnectionConfig robotServerConnectionConfig) override;
    utility::Awaitable<void> clearRobotServerConnectionConfigs() override;
    utility::Awaitable<void> signOutOrganization(
        std::optional<models::RobotServerConnectionConfig> config) override;

    // The settings used when none are stored: every default, and the clock format of the device's region.
    models::UserSettings defaultUserSettings() const;
    // Stable order of saved connections by name (else service name, else access code), ignoring case.
    static void sortConnectionConfigs(std::vector<models::RobotServerConnectionConfig>& configs);

private:
    // One cached list of the robot server: how to read, fetch and store it.
    template <class Item>
    struct CachedList;

    template <class Item>
    utility::Awaitable<std::vector<Item>> getCached(const CachedList<Item>& list,
                                                    robotlink::IMultiRobotComsClient& client,
                                                    bool forceRefresh);
    template <class Item>
    utility::Awaitable<std::optional<std::vector<Item>>> refreshData(
        const CachedList<Item>& list, robotlink::IMultiRobotComsClient& client);

    utility::Awaitable<models::UserSettings> readUserSettingsLocked();
    utility::Awaitable<void> storeUserSettingsLocked(const models::UserSettings& userSettings);
    utility::Awaitable<std::int32_t> nextRequestNumberLocked();
    utility::Awaitable<void> resetPrintCounters();

    storage::DataStoreRepository& m_dataStoreRepository;
    storage::IOldPrintTaskRepository& m_oldPrintTaskRepository;
    app::AppState& m_appState;
    ILocalNotifier& m_localNotifier;
    LocaleProvider m_getLocale;
    utility::Executor m_io;
    utility::IClock& m_clock;
    TimeZoneProvider m_timeZone;
    const Options m_options;

    utility::CoroutineScope m_backgroundScope;
    utility::AsyncMutex m_settingsMutex;
    utility::AsyncMutex m_requestNumberMutex;
    std::atomic<std::int64_t> m_locationsFetchedAt;
    std::atomic<std::int64_t> m_routesFetchedAt;
};

}  // namespace tallyvane::services
