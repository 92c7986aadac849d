#pragma once
// The app's shared helpers over settings, locations, routes, remote prints and request numbers. Every change
// of the user settings goes through updateUserSettings, so changes made by several screens and services at
// once are applied one after another and none is lost. getUserSettings and getNextPrintTaskRequestNumber are
// declared by the settings store it extends.

#include "core/cloud/IPrintGrpcService.h"
#include "core/models/Location.h"
#include "core/models/LocationType.h"
#include "core/models/PrintTask.h"
#include "core/models/RobotServerConnectionConfig.h"
#include "core/models/Route.h"
#include "core/models/UserSettings.h"
#include "core/robotlink/IMultiRobotComsClient.h"
#include "core/storage/ISettingsStore.h"
#include "core/utility/Awaitable.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tallyvane::services {

struct LocationFilter {
    bool tablesOnly = false;
    bool nonTablesOnly = false;
    bool entranceOnly = false;
    bool cleanupOnly = false;
    bool chargeOnly = false;
    std::vector<models::LocationType> excludedLocationTypes;
    std::vector<models::Location> excludedLocations;
};

class IUtilityService : public storage::ISettingsStore {
public:
    virtual ~IUtilityService() = default;

    virtual std::vector<models::Location> filterLocations(const std::vector<models::Location>& locations,
                                                          const LocationFilter& filter = {}) const = 0;
    virtual utility::Awaitable<std::vector<models::Location>> getLocations(
        robotlink::IMultiRobotComsClient& multiRobotComsClient, bool forceRefresh) = 0;
    virtual utility::Awaitable<std::vector<models::PrintTask>> getRemotePrints(
        cloud::IPrintGrpcService& printGrpcService, bool forceRefresh) = 0;
    virtual utility::Awaitable<std::vector<models::Route>> getRoutes(
        robotlink::IMultiRobotComsClient& multiRobotComsClient, bool forceRefresh) = 0;
    // Throws when the settings could not be stored.
    virtual utility::Awaitable<void> saveUserSettings(models::UserSettings userSettings) = 0;
    // Reads, changes and stores the settings as one step under the settings lock; answers what was stored.
    // Throws when the settings could not be stored.
    virtual utility::Awaitable<models::UserSettings> updateUserSettings(
        std::function<models::UserSettings(models::UserSettings)> change) = 0;
    virtual utility::Awaitable<void> sendPushNotification(std::string title, std::string message) = 0;
    // Makes the given configuration the current one. Throws when it could not be stored.
    virtual utility::Awaitable<void> setRobotServerConnectionConfig(
        models::RobotServerConnectionConfig robotServerConnectionConfig) = 0;
    // Forgets every saved connection and the current one. Throws when that could not be stored.
    virtual utility::Awaitable<void> clearRobotServerConnectionConfigs() = 0;
    virtual utility::Awaitable<void> signOutOrganization(
        std::optional<models::RobotServerConnectionConfig> config) = 0;
};

}  // namespace tallyvane::services
