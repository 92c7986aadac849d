/*
 * Keeps the app's settings, print request numbers and cached robot data in step between storage,
 * the robot server and the app state. Settings change under m_settingsMutex and are published only
 * once stored; the methods ending in Locked expect their caller to hold the matching lock. Request
 * numbers have a lock of their own, which signOutOrganization takes through resetPrintCounters
 * after its settings update has ended. Locations and routes share one path: getLocations and
 * getRoutes describe their list in a CachedList, getCached chooses between the cached list and
 * refreshData, and refreshData asks the server.
 */
#include "core/services/UtilityService.h"

#include "core/printing_text/TimeText.h"
#include "core/robotlink/ZorvClientMessage.h"
#include "core/utility/JsonEnum.h"
#include "core/utility/Log.h"
#include "core/utility/RandomId.h"
#include "core/utility/RunOn.h"
#include "core/utility/TextRules.h"
#include "core/utility/Utility.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace tallyvane::services {

namespace {

using models::RobotServerConnectionConfig;
using models::UserSettings;

bool isPresent(const std::optional<std::string>& text) {
    return text && !utility::isBlank(*text);
}

std::string lowerCase(const std::string& text) {
    std::string lower;
    icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(lower);
    return lower;
}

// The configuration's name for ordering: its name, else its service name (even blank), else its access code.
std::string sortKey(const RobotServerConnectionConfig& config) {
    if (isPresent(config.name)) return *config.name;
    if (config.serviceName) return *config.serviceName;
    if (config.accessCode) return *config.accessCode;
    return {};
}

// Whether signing out of `signedOut` removes `entry`.
bool isSignedOutBy(const RobotServerConnectionConfig& entry, const RobotServerConnectionConfig& signedOut) {
    // The presence test comes first because two absent optionals compare equal; without it, an
    // entry lacking a service name would match a signed-out one that lacks it too. The same goes
    // for the access code below.
    if (isPresent(entry.serviceName) && entry.serviceName == signedOut.serviceName) return true;
    if (isPresent(entry.accessCode) && entry.accessCode == signedOut.accessCode) return true;
    return entry == signedOut;
}

// Never the password or the access code.
std::string describeForLog(const std::optional<RobotServerConnectionConfig>& config) {
    if (!config) return "null";
    auto orNull = [](const std::optional<std::string>& text) { return text.value_or("null"); };
    return "serviceName=" + orNull(config->serviceName) + ", name=" + orNull(config->name) +
           ", organizationId=" + orNull(config->organizationId);
}

// Lets a cancellation pass through code that logs or swallows other failures. Callers have checked
// that `failure` is not null.
void rethrowIfCancellation(const std::exception_ptr& failure) {
    if (utility::isCancellation(failure)) std::rethrow_exception(failure);
}

// Turns a failed storage result into a throw and a good one into its value. A void result has no
// value to move out, so if constexpr drops that line for it.
template <class T>
T valueOrThrow(storage::PreferenceResult<T> result) {
    if (!result) std::rethrow_exception(result.error());
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace

// What getCached and refreshData need to know about one kind of list. A background refresh works
// on a copy after the method that built the list has returned, so the functions and the pointer
// must refer to the service and not to that method's locals.
template <class Item>
struct UtilityService::CachedList {
    std::string entryLog;
    // Nothing means there is no cached list and makes getCached fetch one; an empty list counts as
    // cached.
    std::function<utility::Awaitable<std::optional<std::vector<Item>>>()> read;
    std::function<utility::Awaitable<void>(std::vector<Item>)> store;
    robotlink::ZorvClientMessageType requestType;
    robotlink::ZorvServerMessageType replyType;
    // The reply's list, or nothing when its payload is missing.
    std::function<std::optional<std::vector<Item>>(const robotlink::ZorvServerMessage&)> payload;
    // When the list was last fetched, in milliseconds of the service's clock. Atomic because a
    // background refresh may write it while another call reads it.
    std::atomic<std::int64_t>* fetchedAt;
};

// An empty timeZone falls back to printing_text::currentTimeZone. Both fetch times start at
// construction, so a list already in the app state by then is treated as fresh until cacheAgeLimit
// has passed.
UtilityService::UtilityService(storage::DataStoreRepository& dataStoreRepository,
                               storage::IOldPrintTaskRepository& oldPrintTaskRepository,
                               app::AppState& appState, ILocalNotifier& localNotifier,
                               LocaleProvider getLocale, utility::Executor io, utility::IClock& clock,
                               TimeZoneProvider timeZone, Options options)
    : m_dataStoreRepository(dataStoreRepository),
      m_oldPrintTaskRepository(oldPrintTaskRepository),
      m_appState(appState),
      m_localNotifier(localNotifier),
      m_getLocale(std::move(getLocale)),
      m_io(io),
      m_clock(clock),
      m_timeZone(timeZone ? std::move(timeZone) : TimeZoneProvider(&printing_text::currentTimeZone)),
      m_options(options),
      m_backgroundScope(utility::getNewCoroutineScope(io, "UtilityService")),
      m_locationsFetchedAt(clock.nowMillis()),
      m_routesFetchedAt(clock.nowMillis()) {}

// ---- Settings ----

models::UserSettings UtilityService::defaultUserSettings() const {
    std::string region = m_getLocale();
    std::transform(region.begin(), region.end(), region.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    UserSettings settings;
    // The region was put in upper case first, so us matches US; an empty or unlisted region gets
    // the 24-hour clock.
    settings.timeFormat = region == "US" || region == "LR" || region == "MM"
                              ? models::TimeFormat::TWELVE_HOUR
                              : models::TimeFormat::TWENTY_FOUR_HOUR;
    return settings;
}

// The caller must hold m_settingsMutex. The first test below is for a failed read, the second for
// a read that found nothing.
utility::Awaitable<models::UserSettings> UtilityService::readUserSettingsLocked() {
    auto stored = co_await m_dataStoreRepository.getUserSettings();
    // Nothing stored or nothing readable: the defaults, which are not written back.
    if (stored && stored->has_value()) co_return std::move(**stored);
    co_return defaultUserSettings();
}

// The caller must hold m_settingsMutex and keep `userSettings` alive until this completes, as it
// is used again after the store.
utility::Awaitable<void> UtilityService::storeUserSettingsLocked(const models::UserSettings& userSettings) {
    auto saving = m_dataStoreRepository.setUserSettings(userSettings);
    auto saved = co_await std::move(saving);
    // Settings that did not reach the file are not shown as the current ones.
    valueOrThrow(std::move(saved));
    m_appState.setUserSettings(userSettings);
}

utility::Awaitable<models::UserSettings> UtilityService::getUserSettings() {
    utility::AsyncMutex::Guard guard = co_await m_settingsMutex.scopedLock();
    models::UserSettings settings = co_await readUserSettingsLocked();
    // Published while the lock is held, so a read that began before a change cannot put the older
    // settings over the newer ones.
    m_appState.setUserSettings(settings);
    co_return settings;
}

utility::Awaitable<void> UtilityService::saveUserSettings(models::UserSettings userSettings) {
    utility::AsyncMutex::Guard guard = co_await m_settingsMutex.scopedLock();
    co_await storeUserSettingsLocked(userSettings);
}

// `change` runs with the lock held, between the read and the store, so no other change can slip in
// between. If it throws, nothing is stored or published and the guard frees the lock.
utility::Awaitable<models::UserSettings> UtilityService::updateUserSettings(
    std::function<models::UserSettings(models::UserSettings)> change) {
    utility::AsyncMutex::Guard guard = co_await m_settingsMutex.scopedLock();
    models::UserSettings current = co_await readUserSettingsLocked();
    models::UserSettings next = change(std::move(current));
    co_await storeUserSettingsLocked(next);
    co_return next;
}

// Sorts without regard to case, each key being worked out once. Entries with equal keys keep their
// order, so Bar, alpha, bar become alpha, Bar, bar.
void UtilityService::sortConnectionConfigs(std::vector<models::RobotServerConnectionConfig>& configs) {
    std::vector<std::pair<std::string, RobotServerConnectionConfig>> keyed;
    keyed.reserve(configs.size());
    for (auto& config : configs) keyed.emplace_back(lowerCase(sortKey(config)), std::move(config));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    configs.clear();
    for (auto& entry : keyed) configs.push_back(std::move(entry.second));
}

utility::Awaitable<void> UtilityService::setRobotServerConnectionConfig(
    models::RobotServerConnectionConfig robotServerConnectionConfig) {
    auto config = std::move(robotServerConnectionConfig);
    // A missing name is filled in from the service name, else from the access code: a
    // configuration with just the service name Bistro is saved under the name Bistro. With
    // neither, it stays without a name.
    if (!isPresent(config.name)) {
        if (isPresent(config.serviceName))
            config.name = config.serviceName;
        else if (isPresent(config.accessCode))
            config.name = config.accessCode;
    }
    std::exception_ptr failure;
    try {
        auto updating = updateUserSettings([config](UserSettings settings) {
            auto& configs = settings.robotServerConnectionConfigs;
            auto same =
                std::find_if(configs.begin(), configs.end(), [&](const RobotServerConnectionConfig& saved) {
                    // Both fields must match, and absent equals absent. The same service name with
                    // a new access code is therefore appended as a further entry, while a changed
                    // name or password alone replaces the saved one.
                    return saved.serviceName == config.serviceName && saved.accessCode == config.accessCode;
                });
            if (same != configs.end())
                *same = config;
            else
                configs.push_back(config);
            sortConnectionConfigs(configs);
            settings.currentRobotServerConnectionConfig = config;
            return settings;
        });
        co_await std::move(updating);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    rethrowIfCancellation(failure);
    utility::Log::e("Failed to save user settings on unauthenticated error", failure);
    std::rethrow_exception(failure);
}

utility::Awaitable<void> UtilityService::clearRobotServerConnectionConfigs() {
    auto updating = updateUserSettings([](UserSettings settings) {
        settings.robotServerConnectionConfigs.clear();
        settings.currentRobotServerConnectionConfig.reset();
        return settings;
    });
    co_await std::move(updating);
}

// Without a configuration the current one is signed out, and with no current one either, no entry
// is removed. The first remaining entry in sorted order becomes current: signing out Cafe from
// Cafe, Bistro and Annex selects Annex.
utility::Awaitable<void> UtilityService::signOutOrganization(
    std::optional<models::RobotServerConnectionConfig> config) {
    std::optional<RobotServerConnectionConfig> newCurrent;
    std::exception_ptr failure;
    try {
        auto updating = updateUserSettings([&config, &newCurrent](UserSettings settings) {
            const auto signedOut = config ? config : settings.currentRobotServerConnectionConfig;
            utility::Log::i("Signing out organization: " + describeForLog(signedOut));
            std::vector<RobotServerConnectionConfig> remaining;
            for (const auto& entry : settings.robotServerConnectionConfigs)
                if (!signedOut || !isSignedOutBy(entry, *signedOut)) remaining.push_back(entry);
            sortConnectionConfigs(remaining);
            newCurrent = remaining.empty() ? std::nullopt : std::optional(remaining.front());
            settings.robotServerConnectionConfigs = std::move(remaining);
            settings.currentRobotServerConnectionConfig = newCurrent;
            return settings;
        });
        co_await std::move(updating);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed store does not end the sign-out: the connection state is still published and the
    // counters are still reset.
    if (failure) {
        rethrowIfCancellation(failure);
        utility::Log::e("Failed to persist user settings during signOutOrganization", failure);
    }

    // Only the state is published; the robot-server link itself is left to its owner.
    const bool canConnect =
        newCurrent && isPresent(newCurrent->serviceName) && isPresent(newCurrent->password);
    // CONNECTING needs both a service name and a password that are not blank; otherwise, also when
    // no configuration remains, the state is DISCONNECTED.
    m_appState.serverConnectionState.setValue(canConnect
                                                  ? models::ZorvClientConnectionStatusEnum::CONNECTING
                                                  : models::ZorvClientConnectionStatusEnum::DISCONNECTED);
    co_await resetPrintCounters();
}

// ---- Request numbers ----

utility::Awaitable<void> UtilityService::resetPrintCounters() {
    // Under the counter's lock, so that a number being drawn cannot write its count over the reset.
    utility::AsyncMutex::Guard guard = co_await m_requestNumberMutex.scopedLock();
    std::exception_ptr failure;
    // The number is cleared before the date, and the date is left alone if that fails. Errors are
    // logged, not thrown, so they do not fail the sign-out. With both at 0 the next number drawn
    // is 1, whatever the time of day.
    auto numberReset = co_await m_dataStoreRepository.setPrintRequestNumber(0);
    if (!numberReset) {
        failure = numberReset.error();
    } else {
        auto dateReset = co_await m_dataStoreRepository.setPrintTaskResetDate(0);
        if (!dateReset) failure = dateReset.error();
    }
    if (failure) utility::Log::e("Failed to reset print counters during signOutOrganization", failure);
}

utility::Awaitable<std::int32_t> UtilityService::getNextPrintTaskRequestNumber() {
    utility::AsyncMutex::Guard guard = co_await m_requestNumberMutex.scopedLock();
    std::int32_t number = co_await nextRequestNumberLocked();
    co_return number;
}

// The caller must hold m_requestNumberMutex. The count starts again at businessDayStart, not at
// midnight: were that 4 hours and the last number 57, a call at 03:59 gives 58, the first call
// from 04:00 on gives 1 and the one after it 2.
utility::Awaitable<std::int32_t> UtilityService::nextRequestNumberLocked() {
    using namespace std::chrono;
    const date::time_zone& zone = m_timeZone();
    const auto now = floor<milliseconds>(m_clock.now());
    const auto local = zone.to_local(now);
    const auto localDay = date::floor<date::days>(local);
    // A local midnight that a clock change skips counts from the moment the day begins.
    const std::int64_t todayStart =
        duration_cast<milliseconds>(zone.to_sys(localDay, date::choose::earliest).time_since_epoch()).count();

    // A counter that cannot be read or stored hands out nothing: the caller gets the error.
    auto storedResetDate = co_await m_dataStoreRepository.getPrintTaskResetDate();
    const std::int64_t resetDate = valueOrThrow(std::move(storedResetDate)).value_or(0);
    auto storedNumber = co_await m_dataStoreRepository.getPrintRequestNumber();
    const std::int32_t lastNumber = valueOrThrow(std::move(storedNumber)).value_or(0);

    // The first test is on wall-clock time since local midnight. The second is false once today's
    // reset is recorded, because the stored date then equals todayStart, which keeps later calls
    // counting up.
    if (local - localDay >= m_options.businessDayStart && resetDate < todayStart) {
        // The number goes before the date. If storing the date fails, the call throws and the old
        // date remains, so the next call resets again; the other way round, a failed number would
        // leave the day marked as reset with the old count running on.
        auto numberStored = co_await m_dataStoreRepository.setPrintRequestNumber(1);
        valueOrThrow(std::move(numberStored));
        auto dateStored = co_await m_dataStoreRepository.setPrintTaskResetDate(todayStart);
        valueOrThrow(std::move(dateStored));
        co_return 1;
    }
    const std::int32_t next = lastNumber + 1;
    auto numberStored = co_await m_dataStoreRepository.setPrintRequestNumber(next);
    valueOrThrow(std::move(numberStored));
    co_return next;
}

// ---- Locations, routes and remote prints ----

std::vector<models::Location> UtilityService::filterLocations(const std::vector<models::Location>& locations,
                                                              const LocationFilter& filter) const {
    using models::LocationType;
    // The flags are tried in this order and the first one set decides: tablesOnly with chargeOnly
    // selects tables alone. The exclusions apply on top, with no flag set as well, and what
    // remains keeps its order.
    auto selected = [&filter](const models::Location& location) {
        if (filter.tablesOnly) return location.type == LocationType::TABLE;
        if (filter.nonTablesOnly) return location.type != LocationType::TABLE;
        if (filter.entranceOnly) return location.type == LocationType::ENTRANCE;
        if (filter.cleanupOnly) return location.type == LocationType::CLEANING;
        if (filter.chargeOnly) return location.type == LocationType::CHARGE;
        return true;
    };
    auto contains = [](const auto& list, const auto& value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    std::vector<models::Location> result;
    for (const auto& location : locations)
        if (selected(location) && !contains(filter.excludedLocationTypes, location.type) &&
            !contains(filter.excludedLocations, location))
            result.push_back(location);
    return result;
}

// Fetches one list from the server and stores it. A missing reply, a wrong type or a missing
// payload throws before anything is stored, so the cached list stays as it was.
template <class Item>
utility::Awaitable<std::optional<std::vector<Item>>> UtilityService::refreshData(
    const CachedList<Item>& list, robotlink::IMultiRobotComsClient& client) {
    robotlink::ZorvClientMessage message{.id = utility::generateRandomId(), .type = list.requestType};
    auto sending = client.sendMessageToServer(std::move(message), true);
    std::optional<robotlink::ZorvServerMessage> reply = co_await std::move(sending);
    if (!reply) throw std::runtime_error("Response is null");
    if (reply->type != list.replyType)
        throw std::runtime_error("Unexpected response type: " + std::string(utility::enumName(reply->type)));
    auto items = list.payload(*reply);
    if (!items) throw std::runtime_error("Response is null");
    auto storing = list.store(std::move(*items));
    co_await std::move(storing);
    auto stored = co_await list.read();
    // Set last: a refresh that fails on the way leaves the old time, and the list stays due for
    // another attempt.
    list.fetchedAt->store(m_clock.nowMillis());
    co_return stored;
}

// With no cached list or a forced refresh, the caller waits for the server and gets its errors.
// Otherwise the cached list is returned at once, and its age decides whether a refresh is started
// behind it: with a limit of 60000 ms, an age of 59999 starts none and 60000 does.
template <class Item>
utility::Awaitable<std::vector<Item>> UtilityService::getCached(const CachedList<Item>& list,
                                                                robotlink::IMultiRobotComsClient& client,
                                                                bool forceRefresh) {
    if (!list.entryLog.empty()) utility::Log::i(list.entryLog);
    std::optional<std::vector<Item>> cached = co_await list.read();
    const std::int64_t age = m_clock.nowMillis() - list.fetchedAt->load();
    if (!cached || forceRefresh) {
        std::optional<std::vector<Item>> fresh = co_await refreshData(list, client);
        co_return fresh.value_or(std::vector<Item>{});
    }
    // The refresh copies `list` but refers to `client`, which must therefore outlive it.
    if (age >= m_options.cacheAgeLimit.count()) {
        // The caller gets the stale list now; the new one reaches the app state when the refresh ends.
        m_backgroundScope.launch([this, list, &client]() -> utility::Awaitable<void> {
            auto refreshing = refreshData(list, client);
            co_await std::move(refreshing);
        });
    }
    co_return std::move(*cached);
}

utility::Awaitable<std::vector<models::Location>> UtilityService::getLocations(
    robotlink::IMultiRobotComsClient& multiRobotComsClient, bool forceRefresh) {
    CachedList<models::Location> list{
        .entryLog = "",
        .read = [this] { return m_appState.getLocations(); },
        .store =
            [this](std::vector<models::Location> items) { return m_appState.setLocations(std::move(items)); },
        .requestType = robotlink::ZorvClientMessageType::GetLocations,
        .replyType = robotlink::ZorvServerMessageType::Locations,
        .payload =
            [](const robotlink::ZorvServerMessage& reply) -> std::optional<std::vector<models::Location>> {
            // A missing payload gives nothing, which refreshData reports as an error; an empty
            // list in the payload is a valid answer.
            if (!reply.locationsResponse) return std::nullopt;
            return reply.locationsResponse->locations;
        },
        .fetchedAt = &m_locationsFetchedAt,
    };
    // getCached takes the list by reference, so nothing is moved out of it here; it lives in this
    // frame until the wait below ends.
    auto onIo = utility::runOn(m_io, getCached(std::move(list), multiRobotComsClient, forceRefresh));
    std::vector<models::Location> locations = co_await std::move(onIo);
    co_return locations;
}

utility::Awaitable<std::vector<models::Route>> UtilityService::getRoutes(
    robotlink::IMultiRobotComsClient& multiRobotComsClient, bool forceRefresh) {
    CachedList<models::Route> list{
        .entryLog = "Fetching routes...",
        .read = [this] { return m_appState.getRobotRoutes(); },
        .store =
            [this](std::vector<models::Route> items) { return m_appState.setRobotRoutes(std::move(items)); },
        .requestType = robotlink::ZorvClientMessageType::GetRoutes,
        .replyType = robotlink::ZorvServerMessageType::Routes,
        .payload =
            [](const robotlink::ZorvServerMessage& reply) -> std::optional<std::vector<models::Route>> {
            if (!reply.routesResponse) return std::nullopt;
            return reply.routesResponse->routes;
        },
        .fetchedAt = &m_routesFetchedAt,
    };
    // Runs on the I/O executor like the locations, but with a fetch time of its own, so refreshing
    // one list does not make the other look fresh.
    auto onIo = utility::runOn(m_io, getCached(std::move(list), multiRobotComsClient, forceRefresh));
    std::vector<models::Route> routes = co_await std::move(onIo);
    co_return routes;
}

utility::Awaitable<std::vector<models::PrintTask>> UtilityService::getRemotePrints(
    cloud::IPrintGrpcService& printGrpcService, bool /*forceRefresh*/) {
    // The lambda captures nothing and takes the service as a parameter: a coroutine keeps its
    // parameters in its frame, whereas captures would sit in the temporary lambda, gone before the
    // awaitable is waited for.
    auto onIo = utility::runOn(
        m_io,
        [](UtilityService& self,
           cloud::IPrintGrpcService& grpc) -> utility::Awaitable<std::vector<models::PrintTask>> {
            const auto current = self.m_appState.userSettings().currentRobotServerConnectionConfig;
            std::optional<std::string> organizationId;
            std::optional<std::string> serviceName;
            if (current) {
                organizationId = current->organizationId;
                serviceName = current->serviceName;
            }
            auto reading = self.m_oldPrintTaskRepository.getAll(organizationId, serviceName);
            std::vector<models::PrintTask> stored = co_await std::move(reading);
            std::vector<models::PrintTask> result;
            std::copy_if(stored.begin(), stored.end(), std::back_inserter(result),
                         [](const models::PrintTask& task) { return task.remotePrintId.has_value(); });
            // Without an access code the answer is the stored tasks that have a remotePrintId.
            // With one, the fetched list replaces them entirely, and a failed fetch throws instead
            // of falling back to them.
            if (!current || !current->accessCode || current->accessCode->empty()) co_return result;

            std::exception_ptr failure;
            try {
                auto fetching = grpc.getPrints();
                result = co_await std::move(fetching);
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                rethrowIfCancellation(failure);
                utility::Log::e("Failed to fetch prints from grpc", failure);
                std::rethrow_exception(failure);
            }
            co_return result;
        }(*this, printGrpcService));
    std::vector<models::PrintTask> prints = co_await std::move(onIo);
    co_return prints;
}

// ---- Notifications ----

utility::Awaitable<void> UtilityService::sendPushNotification(std::string title, std::string message) {
    std::exception_ptr failure;
    try {
        // Passed as copies, because the texts are needed again below if the notifier fails.
        auto showing = m_localNotifier.notify(title, message);
        co_await std::move(showing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    rethrowIfCancellation(failure);
    utility::Log::e(utility::readableMessage(failure), failure);
    // No notification service (no session bus, a kiosk session): the app shows the message itself, so a
    // guest's call for help is never lost.
    m_appState.unshownMessages.update([&](const std::vector<app::UnshownMessage>& shown) {
        // Appended to a copy of the list, so messages already waiting there are kept, ahead of the
        // new one.
        std::vector<app::UnshownMessage> next = shown;
        next.push_back({std::move(title), std::move(message)});
        return next;
    });
}

}  // namespace tallyvane::services
