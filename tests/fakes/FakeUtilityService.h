/*
 * Keeps what tests inspect in public fields, and its coroutines read or change those fields inside
 * `locked`, under one mutex. Both ways of writing settings end in `store`, which either throws
 * before it touches anything or replaces the settings and counts the save. The two
 * connection-config methods go through updateUserSettings, so `failSaves` makes them fail too. The
 * lock is not held across a co_await.
 */
#pragma once
// An in-memory utility service for tests of the services and view models above it. Settings live in a
// field; `failSaves` makes every save throw, as a full disk would. Locations, routes and remote prints are
// whatever the test puts in; request numbers count up from 1.

#include "core/services/IUtilityService.h"

#include <mutex>
#include <stdexcept>

namespace tallyvane::fakes {

class FakeUtilityService : public services::IUtilityService {
public:
    // The filter is ignored: the caller gets back a copy of its own whole list, in the same order.
    std::vector<models::Location> filterLocations(const std::vector<models::Location>& locations,
                                                  const services::LocationFilter&) const override {
        return locations;
    }
    utility::Awaitable<std::vector<models::Location>> getLocations(robotlink::IMultiRobotComsClient&,
                                                                   bool) override {
        co_return locked([&] { return locations; });
    }
    utility::Awaitable<std::int32_t> getNextPrintTaskRequestNumber() override {
        // Incremented before it is returned: from 0 the first call gives 1, and a test that sets
        // the field to 41 gets 42.
        co_return locked([&] { return ++lastRequestNumber; });
    }
    utility::Awaitable<std::vector<models::PrintTask>> getRemotePrints(
        cloud::IPrintGrpcService& printGrpcService, bool) override {
        auto prints = co_await printGrpcService.getPrints();
        co_return prints;
    }
    utility::Awaitable<std::vector<models::Route>> getRoutes(robotlink::IMultiRobotComsClient&,
                                                             bool) override {
        co_return locked([&] { return routes; });
    }
    utility::Awaitable<models::UserSettings> getUserSettings() override {
        co_return locked([&] { return settings; });
    }
    utility::Awaitable<void> saveUserSettings(models::UserSettings userSettings) override {
        locked([&] {
            store(std::move(userSettings));
            return 0;
        });
        co_return;
    }
    utility::Awaitable<models::UserSettings> updateUserSettings(
        std::function<models::UserSettings(models::UserSettings)> change) override {
        // Reading, changing and storing happen under one lock, so no other `locked` access can
        // come between them and lose an update. `change` works on a copy, so if it or `store`
        // throws, the settings stay as they were.
        co_return locked([&] {
            store(change(settings));
            return settings;
        });
    }
    utility::Awaitable<void> sendPushNotification(std::string title, std::string message) override {
        locked([&] {
            notifications.emplace_back(std::move(title), std::move(message));
            return 0;
        });
        co_return;
    }
    utility::Awaitable<void> setRobotServerConnectionConfig(
        models::RobotServerConnectionConfig config) override {
        // Sets only the current choice; the list of known configs is left alone, even if `config`
        // is not in it.
        auto updating = updateUserSettings([config](models::UserSettings current) {
            current.currentRobotServerConnectionConfig = config;
            return current;
        });
        co_await std::move(updating);
    }
    utility::Awaitable<void> clearRobotServerConnectionConfigs() override {
        auto updating = updateUserSettings([](models::UserSettings current) {
            current.robotServerConnectionConfigs.clear();
            current.currentRobotServerConnectionConfig.reset();
            return current;
        });
        co_await std::move(updating);
    }
    utility::Awaitable<void> signOutOrganization(
        std::optional<models::RobotServerConnectionConfig> config) override {
        locked([&] {
            // A call without a config is recorded as an empty optional, so the length of the list
            // is the number of calls.
            signedOut.push_back(std::move(config));
            return 0;
        });
        co_return;
    }

    // Test-side knobs and records; read and write them through `locked` while the service is in use.
    template <typename Body>
    auto locked(Body&& body) -> decltype(body()) {
        // The guard outlives the building of the result, so a body such as `return locations`
        // hands out a copy made under the lock.
        std::lock_guard lock(mutex);
        return body();
    }

    // Recursive, so a thread that already holds it, for example inside a `change` callback, can
    // enter `locked` again without deadlock.
    std::recursive_mutex mutex;
    models::UserSettings settings;
    bool failSaves = false;
    int saveCount = 0;
    std::vector<models::Location> locations;
    std::vector<models::Route> routes;
    std::int32_t lastRequestNumber = 0;
    std::vector<std::pair<std::string, std::string>> notifications;
    std::vector<std::optional<models::RobotServerConnectionConfig>> signedOut;

private:
    // Call it with the mutex held; it takes no lock itself.
    void store(models::UserSettings changed) {
        if (failSaves) throw std::runtime_error("Could not save the user settings");
        settings = std::move(changed);
        ++saveCount;
    }
};

}  // namespace tallyvane::fakes
