/*
 * Runs the service against a real preference file, key store and print history in a temporary
 * folder, with fakes for the robot link, the cloud and the notifier. Most tests follow one path:
 * seed the repository or a fake, await a service call on the test's own io_context, then compare
 * what is stored on disk with what AppState publishes. Moving the preference folder away makes
 * writes fail on demand, and a manual clock drives cache ages and business days. Because await
 * drains the context, background work started by a call has ended before the expectations run.
 */
#include "core/services/UtilityService.h"

#include "core/storage/OldPrintTaskRepository.h"
#include "core/storage/RoomDB.h"
#include "core/utility/IoPool.h"
#include "platform/linux/Locale.h"
#include "tests/fakes/FakeCloudServices.h"
#include "tests/fakes/FakeMultiRobotComsClient.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/services/ServicesTestSupport.h"
#include "tests/support/RecordingLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace tallyvane::services {
namespace {

using models::Location;
using models::LocationType;
using models::RobotServerConnectionConfig;
using models::UserSettings;
using models::ZorvClientConnectionStatusEnum;
using robotlink::ZorvClientMessageType;
using robotlink::ZorvServerMessage;
using robotlink::ZorvServerMessageType;
using testing::awaitOn;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using utility::Awaitable;
using utility::LogLevel;

class UtilityServiceTest : public ::testing::Test {
protected:
    // The store asks for its path through a lambda, so creating the folder here, after the members
    // are built, is early enough for the first write.
    UtilityServiceTest() { std::filesystem::create_directories(preferences); }
    void TearDown() override { pool.stop(); }

    // Do not replace this with a loop that stops at the result: the cache tests count messages
    // sent by refreshes that outlive the call they came from.
    template <class T>
    T await(Awaitable<T> operation) {
        return awaitOn(io, std::move(operation));
    }

    // Every file write fails while the preference folder is away; reads keep the last committed snapshot.
    void takePreferencesAway() { std::filesystem::rename(preferences, folder / "away"); }
    // Puts the same files back, so what was saved before takePreferencesAway() can be read and
    // written again.
    void bringPreferencesBack() { std::filesystem::rename(folder / "away", preferences); }

    // Reads through the repository, past the service and AppState, so it shows what was really
    // saved. The inner value() throws when no settings are stored.
    UserSettings storedSettings() { return await(repository.getUserSettings()).value().value(); }

    // Answers GetLocations and GetRoutes with the lists below.
    void answerFromLists() {
        // The lists are read when a message is sent, so a test can change them between calls. The
        // coroutine reaches `this` through the lambda object itself, so replace onSend only while
        // no send is in progress.
        client.onSend = [this](robotlink::ZorvClientMessage message,
                               bool) -> Awaitable<std::optional<ZorvServerMessage>> {
            // Repeats the request's id, as a reply on a link with several open requests has to.
            ZorvServerMessage reply{.id = message.id};
            if (message.type == ZorvClientMessageType::GetLocations) {
                reply.type = ZorvServerMessageType::Locations;
                reply.locationsResponse = robotlink::LocationsResponse{serverLocations};
            } else {
                // Everything that is not GetLocations is answered with the routes, so a test that
                // sends other types needs its own handler.
                reply.type = ZorvServerMessageType::Routes;
                reply.routesResponse = robotlink::RoutesResponse{serverRoutes};
            }
            co_return reply;
        };
    }

    // The order of these members matters: paths come from the folder, the repositories use the
    // pool, and the service refers to most of what stands above it. Destruction runs the other way
    // round, so the service goes before the things it refers to.
    fixtures::TempFolder folder;
    std::filesystem::path preferences = folder / "preferences";
    crypto::KeyStore keyStore{folder / "keys" / "secret_encryption_key"};
    utility::IoPool pool{2};
    utility::asio::io_context io;
    utility::ManualClock clock;
    storage::PreferenceFile store{[this] { return preferences / "settings.preferences_pb"; }};
    storage::DataStoreRepository repository{store, keyStore, pool.executor()};
    storage::RoomDB database{folder / "DB.db"};
    storage::OldPrintTaskRepository printTasks{database.oldPrintTaskDAO(), pool.executor(), clock};
    app::AppState appState;
    testing::RecordingNotifier notifier;
    // Read through the service's lambda, so a test can set the region after the service exists.
    std::string region = "DE";
    UtilityService service{repository,        printTasks, appState, notifier, [this] { return region; },
                           io.get_executor(), clock};
    fakes::FakeMultiRobotComsClient client;
    fakes::FakePrintGrpcService grpc;
    std::vector<Location> serverLocations{{"T1", LocationType::TABLE}, {"Door", LocationType::ENTRANCE}};
    std::vector<models::Route> serverRoutes{{.routeName = "Loop"}};
    ::tallyvane::testing::RecordingLogSink log;
};

// ---- Settings ----

struct LocaleCase {
    const char* name;
    const char* lang;
    models::TimeFormat expected;
};

class UtilityServiceLocaleTest : public UtilityServiceTest,
                                 public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(UtilityServiceLocaleTest, DefaultClockFormatFollowsTheRegion) {
    const std::string lang = GetParam().lang;
    // Supplies just LANG and reports other variables as unset, so the locale of the machine
    // running the tests has no influence.
    region = platform::linux::getLocale([&lang](std::string_view name) -> std::optional<std::string> {
        if (name == "LANG") return lang;
        return std::nullopt;
    });
    const UserSettings settings = await(service.getUserSettings());
    // Starts from default settings and changes one field, so the comparison also fails if the
    // service alters any other default.
    UserSettings expected;
    expected.timeFormat = GetParam().expected;
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(appState.userSettings(), expected);
    // The default is not written back.
    EXPECT_EQ(await(repository.getUserSettings()).value(), std::nullopt);
}

// The region decides, not the language: en_US gives twelve hours and en_GB twenty-four. The code
// set and the modifier are ignored, lower case is accepted, and a locale without a region, such as
// en or C, falls to twenty-four hours.
INSTANTIATE_TEST_SUITE_P(
    Locales, UtilityServiceLocaleTest,
    ::testing::Values(LocaleCase{"EnUsUtf8", "en_US.UTF-8", models::TimeFormat::TWELVE_HOUR},
                      LocaleCase{"LowerCaseRegion", "en_us", models::TimeFormat::TWELVE_HOUR},
                      LocaleCase{"Liberia", "en_LR", models::TimeFormat::TWELVE_HOUR},
                      LocaleCase{"Myanmar", "my_MM.UTF-8", models::TimeFormat::TWELVE_HOUR},
                      LocaleCase{"GermanWithModifier", "de_DE@euro", models::TimeFormat::TWENTY_FOUR_HOUR},
                      LocaleCase{"Britain", "en_GB.UTF-8", models::TimeFormat::TWENTY_FOUR_HOUR},
                      LocaleCase{"LanguageOnly", "en", models::TimeFormat::TWENTY_FOUR_HOUR},
                      LocaleCase{"PosixC", "C", models::TimeFormat::TWENTY_FOUR_HOUR}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UtilityServiceTest, StoredSettingsAreReadAndPublished) {
    UserSettings stored;
    stored.fullScreen = true;
    stored.pickupDeliverQuickItems = {"Lemon"};
    // Written through the repository, so AppState can learn of these values only from the
    // service's read.
    ASSERT_TRUE(await(repository.setUserSettings(stored)));
    EXPECT_EQ(await(service.getUserSettings()), stored);
    EXPECT_EQ(appState.userSettings(), stored);
    // Full screen is also published as a value of its own and has to follow the settings.
    EXPECT_TRUE(appState.fullScreen.value());
}

TEST_F(UtilityServiceTest, SavedSettingsAreStoredAndPublished) {
    UserSettings settings;
    settings.timeFormat = models::TimeFormat::TWENTY_FOUR_HOUR;
    settings.pickupDeliverQuickItems = {"Salt"};
    await(service.saveUserSettings(settings));
    EXPECT_EQ(storedSettings(), settings);
    EXPECT_EQ(appState.userSettings(), settings);
}

TEST_F(UtilityServiceTest, FailedSaveIsReportedAndNotShownAsCurrent) {
    // Loads and publishes the current settings while the folder is still there, which gives the
    // failed saves something to leave unchanged.
    const UserSettings before = await(service.getUserSettings());
    takePreferencesAway();
    UserSettings changed = before;
    changed.fullScreen = true;
    EXPECT_ANY_THROW(await(service.saveUserSettings(changed)));
    // Covers the second way to write: a change function applied to the current settings must fail
    // in the same manner as a whole save.
    EXPECT_ANY_THROW(await(service.updateUserSettings([](UserSettings s) {
        s.pickupDeliverQuickItems.push_back("Salt");
        return s;
    })));
    EXPECT_EQ(appState.userSettings(), before);
    bringPreferencesBack();
    // Reading again after the folder is back shows that neither failed change was kept for later.
    EXPECT_EQ(await(service.getUserSettings()), before);
}

// Starts overlapping read-change-write cycles of two kinds. If two of them read the same settings,
// the later write would drop the earlier change and its item would be missing below.
TEST_F(UtilityServiceTest, ConcurrentChangesAreAllKept) {
    constexpr int kChanges = 24;
    std::vector<RobotServerConnectionConfig> configs;
    int finished = 0;
    for (int i = 0; i < kChanges; ++i) {
        const std::string item = "item-" + std::to_string(i);
        // Even numbers add a quick item and odd ones a connection, twelve of each. The item is
        // captured by value because the loop's string is gone by the time the context runs.
        auto change = i % 2 == 0 ? service.updateUserSettings([item](UserSettings s) {
            s.pickupDeliverQuickItems.push_back(item);
            return s;
        })
                                 : [](UtilityService& service, std::string name) -> Awaitable<UserSettings> {
            // The lambda captures nothing and takes parameters instead: it is a temporary that has
            // gone when the coroutine first runs, while parameters live in the coroutine's frame.
            // Its empty result just gives both branches the same type.
            RobotServerConnectionConfig config{.serviceName = name, .password = "pw"};
            auto setting = service.setRobotServerConnectionConfig(std::move(config));
            co_await std::move(setting);
            co_return UserSettings{};
        }(service, item);
        utility::asio::co_spawn(io, std::move(change), [&finished](std::exception_ptr error, UserSettings) {
            EXPECT_FALSE(error);
            ++finished;
        });
    }
    // There is no restart, so nothing may be awaited earlier in this test; a stopped context would
    // make run() return with the changes still queued.
    io.run();
    ASSERT_EQ(finished, kChanges);

    const UserSettings stored = storedSettings();
    std::set<std::string> kept(stored.pickupDeliverQuickItems.begin(), stored.pickupDeliverQuickItems.end());
    // The service name can be read without a check because every connection in this test was given
    // one.
    for (const auto& config : stored.robotServerConnectionConfigs) kept.insert(*config.serviceName);
    for (int i = 0; i < kChanges; ++i) EXPECT_TRUE(kept.contains("item-" + std::to_string(i))) << i;
    // Each odd number used a service name of its own, so none may replace another: 24 changes
    // leave 12 connections.
    EXPECT_EQ(stored.robotServerConnectionConfigs.size(), static_cast<std::size_t>(kChanges / 2));
    EXPECT_EQ(appState.userSettings(), stored);
}

// ---- Saved connections ----

struct ConfigCase {
    const char* name;
    std::vector<RobotServerConnectionConfig> saved;
    RobotServerConnectionConfig given;
    std::vector<std::string> expectedNames;
    std::string expectedCurrentName;
};

class UtilityServiceConfigTest : public UtilityServiceTest,
                                 public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(UtilityServiceConfigTest, ConfigurationIsReplacedOrAddedAndTheListSorted) {
    UserSettings settings;
    settings.robotServerConnectionConfigs = GetParam().saved;
    // Saves the list as it is, without filling in names, so a case can start with nameless
    // entries.
    await(service.saveUserSettings(settings));

    await(service.setRobotServerConnectionConfig(GetParam().given));

    const UserSettings stored = storedSettings();
    std::vector<std::string> names;
    for (const auto& config : stored.robotServerConnectionConfigs)
        names.push_back(config.name.value_or("<none>"));
    EXPECT_EQ(names, GetParam().expectedNames);
    ASSERT_TRUE(stored.currentRobotServerConnectionConfig);
    // The connection given last becomes the current one, wherever sorting has put it in the list.
    EXPECT_EQ(stored.currentRobotServerConnectionConfig->name.value_or("<none>"),
              GetParam().expectedCurrentName);
    EXPECT_EQ(appState.userSettings(), stored);
}

// Service name and access code together identify an entry: a new password for service a replaces
// it, while k2 beside k1 adds a second one. A blank name is filled from the service name or, if
// that is blank too, from the access code. Sorting ignores case and is stable: beta, Alpha and the
// added alpha become Alpha, alpha, beta. Nameless entries are not sorted by the missing name,
// which would put both on the same side of Hall.
INSTANTIATE_TEST_SUITE_P(
    Configs, UtilityServiceConfigTest,
    ::testing::Values(
        ConfigCase{
            "SameServiceAndAccessCodeReplaces",
            {{.serviceName = "a", .password = "old", .name = "Alpha"}, {.serviceName = "b", .name = "Beta"}},
            {.serviceName = "a", .password = "new", .name = "Alpha 2"},
            {"Alpha 2", "Beta"},
            "Alpha 2"},
        ConfigCase{"OtherAccessCodeIsAdded",
                   {{.serviceName = "a", .accessCode = "k1", .name = "A"}},
                   {.serviceName = "a", .accessCode = "k2", .name = "B"},
                   {"A", "B"},
                   "B"},
        ConfigCase{
            "BlankNameTakesTheServiceName", {}, {.serviceName = "zeta", .name = "  "}, {"zeta"}, "zeta"},
        ConfigCase{"BlankNameAndServiceTakeTheAccessCode",
                   {},
                   {.serviceName = " ", .accessCode = "Code9", .name = ""},
                   {"Code9"},
                   "Code9"},
        ConfigCase{"OrderIgnoresCaseAndKeepsEqualNamesInPlace",
                   {{.serviceName = "b", .name = "beta"}, {.serviceName = "a2", .name = "Alpha"}},
                   {.serviceName = "a", .name = "alpha"},
                   {"Alpha", "alpha", "beta"},
                   "alpha"},
        ConfigCase{"NamelessEntriesSortByServiceName",
                   {{.serviceName = "Kitchen"}, {.accessCode = "bar"}},
                   {.serviceName = "hall", .name = "Hall"},
                   {"<none>", "Hall", "<none>"},
                   "Hall"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UtilityServiceTest, FailedConfigurationSaveIsReportedAndLogged) {
    // Loads the settings while they can still be read, so that the failure below comes from
    // saving.
    await(service.getUserSettings());
    takePreferencesAway();
    EXPECT_ANY_THROW(await(service.setRobotServerConnectionConfig({.serviceName = "a", .password = "pw"})));
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                ::testing::Contains("Failed to save user settings on unauthenticated error"));
    // The connection that could not be saved must not show up as if it had been.
    EXPECT_THAT(appState.userSettings().robotServerConnectionConfigs, IsEmpty());
}

// Saves one connection by service name and one by access code, so clearing has to work for both
// kinds and for the current connection.
TEST_F(UtilityServiceTest, ClearingForgetsEverySavedConnection) {
    await(service.setRobotServerConnectionConfig({.serviceName = "a", .password = "pw"}));
    await(service.setRobotServerConnectionConfig({.accessCode = "k"}));
    await(service.clearRobotServerConnectionConfigs());
    const UserSettings stored = storedSettings();
    EXPECT_THAT(stored.robotServerConnectionConfigs, IsEmpty());
    EXPECT_FALSE(stored.currentRobotServerConnectionConfig);
    EXPECT_EQ(appState.userSettings(), stored);
}

// ---- Sign-out ----

struct SignOutCase {
    // `argument` is what the call receives; without one the current connection is signed out. The
    // expected names are in stored order, and no expected current name means that no connection is
    // left as current.
    const char* name;
    std::vector<RobotServerConnectionConfig> saved;
    std::optional<RobotServerConnectionConfig> current;
    std::optional<RobotServerConnectionConfig> argument;
    std::vector<std::string> expectedNames;
    std::optional<std::string> expectedCurrentName;
    ZorvClientConnectionStatusEnum expectedState;
};

// kAlpha and kBeta can be reached by service name, kCloud has just an access code. kBlankP and
// kBlankQ share an empty service name and differ in their access codes.
const RobotServerConnectionConfig kAlpha{
    .serviceName = "alpha", .password = "pa", .name = "Alpha", .organizationId = "1"};
const RobotServerConnectionConfig kBeta{.serviceName = "beta", .password = "pb", .name = "Beta"};
const RobotServerConnectionConfig kCloud{.accessCode = "code", .name = "Cloud", .organizationId = "7"};
const RobotServerConnectionConfig kBlankP{.serviceName = "", .accessCode = "p1", .name = "P"};
const RobotServerConnectionConfig kBlankQ{.serviceName = "", .accessCode = "q1", .name = "Q"};

class UtilityServiceSignOutTest : public UtilityServiceTest,
                                  public ::testing::WithParamInterface<SignOutCase> {};

TEST_P(UtilityServiceSignOutTest, SignOutRemovesTheOrganizationAndPicksTheNextCurrent) {
    const auto& row = GetParam();
    UserSettings settings;
    settings.robotServerConnectionConfigs = row.saved;
    settings.currentRobotServerConnectionConfig = row.current;
    await(service.saveUserSettings(settings));
    // The counter and its date start at values other than zero, so the zeros expected at the end
    // prove that sign-out reset them.
    ASSERT_TRUE(await(repository.setPrintRequestNumber(12)));
    ASSERT_TRUE(await(repository.setPrintTaskResetDate(99)));
    // No row expects CONNECTED afterwards, so a sign-out that forgot to set the state would fail
    // in each of them.
    appState.serverConnectionState.setValue(ZorvClientConnectionStatusEnum::CONNECTED);

    await(service.signOutOrganization(row.argument));

    const UserSettings stored = storedSettings();
    std::vector<std::string> names;
    // Every connection in the rows' saved lists has a name, so it is read without a check.
    for (const auto& config : stored.robotServerConnectionConfigs) names.push_back(*config.name);
    EXPECT_EQ(names, row.expectedNames);
    std::optional<std::string> currentName;
    if (stored.currentRobotServerConnectionConfig)
        currentName = stored.currentRobotServerConnectionConfig->name;
    EXPECT_EQ(currentName, row.expectedCurrentName);
    EXPECT_EQ(appState.userSettings(), stored);
    EXPECT_EQ(appState.serverConnectionState.value(), row.expectedState);
    EXPECT_EQ(await(repository.getPrintRequestNumber()).value(), 0);
    EXPECT_EQ(await(repository.getPrintTaskResetDate()).value(), 0);
}

// What is left is sorted and its first entry becomes current. After Alpha leaves Cloud, Beta and
// Alpha, the rest is Beta, Cloud; Beta has a service name, so the state is CONNECTING. If the new
// current connection has just an access code, as Cloud does, or none remains, the state is
// DISCONNECTED. With neither a current connection nor an argument nothing is removed. Two empty
// service names do not count as a match, so signing out P keeps Q.
INSTANTIATE_TEST_SUITE_P(SignOuts, UtilityServiceSignOutTest,
                         ::testing::Values(SignOutCase{"CurrentGivesWayToTheFirstRemainingServer",
                                                       {kCloud, kBeta, kAlpha},
                                                       kAlpha,
                                                       std::nullopt,
                                                       {"Beta", "Cloud"},
                                                       "Beta",
                                                       ZorvClientConnectionStatusEnum::CONNECTING},
                                           SignOutCase{"AccessCodeOnlyRemainderLeavesTheLinkDown",
                                                       {kCloud, kAlpha},
                                                       kAlpha,
                                                       std::nullopt,
                                                       {"Cloud"},
                                                       "Cloud",
                                                       ZorvClientConnectionStatusEnum::DISCONNECTED},
                                           SignOutCase{"NothingCurrentOnlyResorts",
                                                       {kBeta, kAlpha},
                                                       std::nullopt,
                                                       std::nullopt,
                                                       {"Alpha", "Beta"},
                                                       "Alpha",
                                                       ZorvClientConnectionStatusEnum::CONNECTING},
                                           SignOutCase{"LastConnectionLeavesNone",
                                                       {kAlpha},
                                                       kAlpha,
                                                       std::nullopt,
                                                       {},
                                                       std::nullopt,
                                                       ZorvClientConnectionStatusEnum::DISCONNECTED},
                                           SignOutCase{"ArgumentMatchesByAccessCode",
                                                       {kAlpha, kCloud},
                                                       kAlpha,
                                                       RobotServerConnectionConfig{.accessCode = "code"},
                                                       {"Alpha"},
                                                       "Alpha",
                                                       ZorvClientConnectionStatusEnum::CONNECTING},
                                           SignOutCase{"BlankServiceNamesDoNotMatch",
                                                       {kBlankP, kBlankQ},
                                                       kBlankP,
                                                       std::nullopt,
                                                       {"Q"},
                                                       "Q",
                                                       ZorvClientConnectionStatusEnum::DISCONNECTED}),
                         [](const auto& info) { return std::string(info.param.name); });

// The sign-out line names the connection by service, name and organization, and leaves the
// password out.
TEST_F(UtilityServiceTest, SignOutLogsNoSecrets) {
    await(service.setRobotServerConnectionConfig(kAlpha));
    await(service.signOutOrganization(std::nullopt));
    EXPECT_THAT(
        log.messages(LogLevel::INFO),
        ::testing::Contains("Signing out organization: serviceName=alpha, name=Alpha, organizationId=1"));
    // Searches every line for kAlpha's password. It is so short that ordinary words can contain
    // it, so a new log text on this path may fail here without revealing anything.
    for (const auto& line : log.lines())
        EXPECT_EQ(line.message.find("pa"), std::string::npos) << line.message;
}

// ---- Request numbers ----

struct RequestStep {
    // A wall-clock time in the case's zone. Steps must run forward in time, because advanceTo
    // throws when asked to go back.
    const char* local;
    std::int32_t expected;
    bool later = false;  // the second of a local time that occurs twice
    bool signOutFirst = false;
};

// The stored number is the last one handed out, so the next request gets one more unless a new
// business day has begun. The expected reset time is the one found in the store after the last
// step.
struct RequestNumberCase {
    const char* name;
    const char* zone;
    std::optional<std::int32_t> storedNumber;
    const char* storedResetLocal;  // empty: nothing stored
    std::vector<RequestStep> steps;
    const char* expectedResetLocal;
};

class UtilityServiceRequestNumberTest : public UtilityServiceTest,
                                        public ::testing::WithParamInterface<RequestNumberCase> {};

TEST_P(UtilityServiceRequestNumberTest, NumbersRestartAtTheFirstRequestOfEachBusinessDay) {
    const auto& row = GetParam();
    // Set before the first request and undone on leaving the test. The service is given no zone of
    // its own, so this is how a case chooses one.
    testing::ScopedTimeZone zone(row.zone);
    if (row.storedNumber) {
        ASSERT_TRUE(await(repository.setPrintRequestNumber(*row.storedNumber)));
    }
    if (*row.storedResetLocal) {
        // The reset time is stored in milliseconds since the epoch, so the local text is converted
        // with the case's zone.
        ASSERT_TRUE(await(repository.setPrintTaskResetDate(
            testing::epochMillis(testing::localInstant(row.zone, row.storedResetLocal)))));
    }

    for (const auto& step : row.steps) {
        // A local time that occurs twice needs the flag: on the day the clocks go back, 02:30 is
        // asked for twice, one real hour apart, and the numbers go on from 10 to 11.
        testing::advanceTo(clock, testing::localInstant(row.zone, step.local, step.later));
        // Sign-out clears both the number and the reset time, so the next request gets 1 even
        // before four. At 04:10 the count starts again at 1, because the new business day begins
        // regardless.
        if (step.signOutFirst) await(service.signOutOrganization(std::nullopt));
        EXPECT_EQ(await(service.getNextPrintTaskRequestNumber()), step.expected) << step.local;
    }
    // The stored time marks the start of the calendar day, although the count restarts at four.
    EXPECT_EQ(await(repository.getPrintTaskResetDate()).value(),
              testing::epochMillis(testing::localInstant(row.zone, row.expectedResetLocal)));
}

// In the first case 17 is stored: 01:00 gives 18 and 03:59:59.999 gives 19. At 04:00 the count
// returns to 1, 04:05 gives 2, and 03:59 the next morning still belongs to that business day and
// gives 3. The days of clock changes show that four is read on the local clock and not counted as
// hours since midnight: in spring, 01:59 and 03:00 are one minute apart and the restart still
// comes at 04:00.
INSTANTIATE_TEST_SUITE_P(
    BusinessDays, UtilityServiceRequestNumberTest,
    ::testing::Values(RequestNumberCase{"CountsOnBeforeFourAndRestartsAtFour",
                                        "Europe/Berlin",
                                        17,
                                        "2026-06-09 00:00:00.000",
                                        {{"2026-06-10 01:00:00.000", 18},
                                         {"2026-06-10 03:59:59.999", 19},
                                         {"2026-06-10 04:00:00.000", 1},
                                         {"2026-06-10 04:05:00.000", 2},
                                         {"2026-06-11 03:59:00.000", 3}},
                                        "2026-06-10 00:00:00.000"},
                      RequestNumberCase{"FirstUseAfterFour",
                                        "America/New_York",
                                        std::nullopt,
                                        "",
                                        {{"2026-06-10 10:00:00.000", 1}, {"2026-06-10 10:01:00.000", 2}},
                                        "2026-06-10 00:00:00.000"},
                      RequestNumberCase{"SignOutStartsAgainBeforeAndAfterFour",
                                        "America/New_York",
                                        40,
                                        "2026-06-10 00:00:00.000",
                                        {{"2026-06-10 02:00:00.000", 41},
                                         {"2026-06-10 02:30:00.000", 1, false, true},
                                         {"2026-06-10 04:10:00.000", 1}},
                                        "2026-06-10 00:00:00.000"},
                      RequestNumberCase{"SpringForwardDay",
                                        "Europe/Berlin",
                                        5,
                                        "2026-03-28 00:00:00.000",
                                        {{"2026-03-29 01:59:00.000", 6},
                                         {"2026-03-29 03:00:00.000", 7},
                                         {"2026-03-29 03:59:59.999", 8},
                                         {"2026-03-29 04:00:00.000", 1}},
                                        "2026-03-29 00:00:00.000"},
                      RequestNumberCase{"FallBackDay",
                                        "Europe/Berlin",
                                        9,
                                        "2026-10-24 00:00:00.000",
                                        {{"2026-10-25 02:30:00.000", 10},
                                         {"2026-10-25 02:30:00.000", 11, true},
                                         {"2026-10-25 03:59:00.000", 12},
                                         {"2026-10-25 04:00:00.000", 1}},
                                        "2026-10-25 00:00:00.000"},
                      // Cuba moves its clocks from midnight to one: the day starts at 01:00.
                      RequestNumberCase{"MidnightSkippedByTheClockChange",
                                        "America/Havana",
                                        4,
                                        "2026-03-07 00:00:00.000",
                                        {{"2026-03-08 03:00:00.000", 5}, {"2026-03-08 04:00:00.000", 1}},
                                        "2026-03-08 01:00:00.000"}),
    [](const auto& info) { return std::string(info.param.name); });

// The request that fails must not use up a number or restart the count: after 1 and 2 the next
// successful request gets 3.
TEST_F(UtilityServiceTest, NumberIsNeverHandedOutTwiceWhenTheStoreFails) {
    testing::ScopedTimeZone zone("UTC");
    // Ten o'clock is well past four, so the requests share one business day and no restart can
    // disturb the sequence.
    testing::advanceTo(clock, testing::localInstant("UTC", "2026-06-10 10:00:00.000"));
    std::vector<std::int32_t> handedOut;
    handedOut.push_back(await(service.getNextPrintTaskRequestNumber()));
    handedOut.push_back(await(service.getNextPrintTaskRequestNumber()));
    takePreferencesAway();
    EXPECT_ANY_THROW(await(service.getNextPrintTaskRequestNumber()));
    bringPreferencesBack();
    handedOut.push_back(await(service.getNextPrintTaskRequestNumber()));
    EXPECT_THAT(handedOut, ElementsAre(1, 2, 3));
}

TEST_F(UtilityServiceTest, UnreadableCounterHandsOutNothing) {
    // Uses the path the store reads from. A damaged file must make the request fail, not count as
    // an empty one that starts again at 1.
    fixtures::writeFile(preferences / "settings.preferences_pb", "not a preference file");
    EXPECT_ANY_THROW(await(service.getNextPrintTaskRequestNumber()));
    // The damaged file stays byte for byte as it was, so the failed request did not write a new
    // counter over it.
    EXPECT_EQ(fixtures::readFile(preferences / "settings.preferences_pb"), "not a preference file");
}

// Twelve requests are queued before the context runs, so they overlap. If reading and raising the
// counter could interleave, two of them would get the same number.
TEST_F(UtilityServiceTest, ParallelRequestsGetDistinctNumbers) {
    testing::ScopedTimeZone zone("UTC");
    testing::advanceTo(clock, testing::localInstant("UTC", "2026-06-10 10:00:00.000"));
    std::vector<std::int32_t> numbers;
    for (int i = 0; i < 12; ++i)
        utility::asio::co_spawn(io, service.getNextPrintTaskRequestNumber(),
                                [&numbers](std::exception_ptr error, std::int32_t number) {
                                    EXPECT_FALSE(error);
                                    numbers.push_back(number);
                                });
    // Works without a restart because nothing in this test has run the context before.
    io.run();
    // The order of completion is not fixed, so the numbers are sorted; the comparison then finds
    // both gaps and duplicates.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_THAT(numbers, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
}

// ---- Locations and routes ----

struct CacheAgeCase {
    const char* name;
    // The limit is 300,000 ms, five minutes: a list of exactly that age is stale, one a
    // millisecond younger is fresh.
    std::int64_t ageMillis;
    bool refreshes;
};

class UtilityServiceCacheTest : public UtilityServiceTest,
                                public ::testing::WithParamInterface<CacheAgeCase> {};

TEST_P(UtilityServiceCacheTest, StaleListIsAnsweredAndRefreshedInTheBackground) {
    answerFromLists();
    const auto first = await(service.getLocations(client, false));
    EXPECT_EQ(first, serverLocations);
    ASSERT_EQ(client.sentMessages().size(), 1u);

    clock.advance(std::chrono::milliseconds(GetParam().ageMillis));
    // The fake replies with whatever serverLocations holds at the time, so the first list is kept
    // aside before it is replaced.
    const auto old = serverLocations;
    serverLocations = {{"T9", LocationType::TABLE}};
    // Even a stale list is returned at once; the caller does not see T9 from this call.
    EXPECT_EQ(await(service.getLocations(client, false)), old);
    EXPECT_EQ(client.sentMessages().size(), GetParam().refreshes ? 2u : 1u);
    // await has drained the context, so the refresh is over: for a stale list the second message
    // has been answered and the cache now holds T9.
    EXPECT_EQ(await(appState.getLocations()), GetParam().refreshes ? serverLocations : old);
}

INSTANTIATE_TEST_SUITE_P(Ages, UtilityServiceCacheTest,
                         ::testing::Values(CacheAgeCase{"JustFresh", 299999, false},
                                           CacheAgeCase{"JustStale", 300000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UtilityServiceTest, CachedEmptyListIsAnsweredWithoutAsking) {
    // An empty list is still a list. It counts as cached, unlike the missing value that AppState
    // holds before the first fetch.
    await(appState.setLocations({}));
    EXPECT_THAT(await(service.getLocations(client, false)), IsEmpty());
    EXPECT_THAT(client.sentMessages(), IsEmpty());
}

TEST_F(UtilityServiceTest, ForcedRefreshWaitsForTheServer) {
    answerFromLists();
    // The cached entry is fresh, so only the force argument can be the reason for asking the
    // server.
    await(appState.setLocations({{"Old", LocationType::TABLE}}));
    // A forced call returns the server's list and not "Old", so it waited for the reply instead of
    // refreshing in the background.
    EXPECT_EQ(await(service.getLocations(client, true)), serverLocations);
    const auto sent = client.sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, ZorvClientMessageType::GetLocations);
    EXPECT_FALSE(sent[0].id.empty());
}

TEST_F(UtilityServiceTest, RoutesAreFetchedAndLoggedEvenFromTheCache) {
    answerFromLists();
    EXPECT_EQ(await(service.getRoutes(client, false)), serverRoutes);
    EXPECT_EQ(await(service.getRoutes(client, false)), serverRoutes);
    EXPECT_EQ(client.sentMessages().size(), 1u);
    EXPECT_EQ(client.sentMessages()[0].type, ZorvClientMessageType::GetRoutes);
    // Two log lines for one message sent: the line is written before the cache is consulted.
    EXPECT_THAT(log.messages(LogLevel::INFO), ElementsAre("Fetching routes...", "Fetching routes..."));
}

// `reply` is what the link returns for a send, with no value standing for no answer, and `message`
// is the exact text of the resulting exception.
struct BadReplyCase {
    const char* name;
    std::optional<ZorvServerMessage> reply;
    const char* message;
};

class UtilityServiceBadReplyTest : public UtilityServiceTest,
                                   public ::testing::WithParamInterface<BadReplyCase> {};

TEST_P(UtilityServiceBadReplyTest, BadReplyFailsTheFetchAndKeepsTheCacheEmpty) {
    client.onSend = [this](robotlink::ZorvClientMessage,
                           bool) -> Awaitable<std::optional<ZorvServerMessage>> {
        co_return GetParam().reply;
    };
    try {
        await(service.getLocations(client, false));
        ADD_FAILURE() << "no failure";
    } catch (const std::exception& error) {
        // Compared in full. A reply of the right type without its list gives the same text as no
        // reply at all.
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    // The cache must hold no value rather than an empty list, which would count as cached and stop
    // later calls from asking.
    EXPECT_EQ(await(appState.getLocations()), std::nullopt);
    // Nothing was cached, so the next call asks again.
    EXPECT_ANY_THROW(await(service.getLocations(client, false)));
    EXPECT_EQ(client.sentMessages().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, UtilityServiceBadReplyTest,
    ::testing::Values(BadReplyCase{"NoReply", std::nullopt, "Response is null"},
                      BadReplyCase{"OtherType",
                                   ZorvServerMessage{.type = ZorvServerMessageType::Routes,
                                                     .routesResponse = robotlink::RoutesResponse{}},
                                   "Unexpected response type: Routes"},
                      BadReplyCase{"NoPayload", ZorvServerMessage{.type = ZorvServerMessageType::Locations},
                                   "Response is null"}),
    [](const auto& info) { return std::string(info.param.name); });

// Expects three messages in all: the first fetch, the refresh that fails and the refresh that
// works.
TEST_F(UtilityServiceTest, FailedBackgroundRefreshIsLoggedAndRetriedNextTime) {
    answerFromLists();
    await(service.getLocations(client, false));
    clock.advance(std::chrono::milliseconds(300000));
    // Replaced between two awaits, when no coroutine from the earlier handler is still running.
    client.onSend = [](robotlink::ZorvClientMessage, bool) -> Awaitable<std::optional<ZorvServerMessage>> {
        co_return std::nullopt;
    };
    // The refresh fails, yet the caller gets the list from before; the failure shows up just in
    // the log.
    EXPECT_EQ(await(service.getLocations(client, false)), serverLocations);
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                ::testing::Contains(::testing::StartsWith("Coroutine exception in ")));
    answerFromLists();
    serverLocations = {{"New", LocationType::CHARGE}};
    // The clock has not moved since the failure, so a new request here proves that the failed
    // refresh did not make the entry look fresh. The result is ignored because a stale list is
    // answered first; the cache below has the new one.
    await(service.getLocations(client, false));
    EXPECT_EQ(client.sentMessages().size(), 3u);
    EXPECT_EQ(await(appState.getLocations()), serverLocations);
}

// ---- Filtering ----

struct FilterCase {
    const char* name;
    LocationFilter filter;
    std::vector<std::string> expected;
};

// Covers each location type the filters name, with two tables whose third values differ so that
// full equality can be told from equal names.
const std::vector<Location> kPlaces{{"T1", LocationType::TABLE, "b1"}, {"Door", LocationType::ENTRANCE},
                                    {"Wash", LocationType::CLEANING},  {"Dock", LocationType::CHARGE},
                                    {"T2", LocationType::TABLE, "b2"}, {"Bar", LocationType::OTHER}};

class UtilityServiceFilterTest : public UtilityServiceTest,
                                 public ::testing::WithParamInterface<FilterCase> {};

// Names are compared as a list, so a filter that kept the right places in another order would fail
// too.
TEST_P(UtilityServiceFilterTest, LocationsAreFilteredInOrder) {
    std::vector<std::string> names;
    for (const auto& location : service.filterLocations(kPlaces, GetParam().filter))
        names.push_back(location.name);
    EXPECT_EQ(names, GetParam().expected);
}

// The table flag wins over the other flags combined with it here. Exclusions come on top of a
// flag: leaving out tables gives Door, Wash, Dock and Bar, and excluding OTHER and CHARGE then
// leaves Door and Wash. An excluded location has to be equal in every part: T1 with "other" does
// not match T1 with "b1" and stays, while T2 with "b2" is removed.
INSTANTIATE_TEST_SUITE_P(
    Filters, UtilityServiceFilterTest,
    ::testing::Values(
        FilterCase{"NoFlagKeepsAll", {}, {"T1", "Door", "Wash", "Dock", "T2", "Bar"}},
        FilterCase{"TablesOnly", {.tablesOnly = true}, {"T1", "T2"}},
        FilterCase{"TablesWinOverNonTables", {.tablesOnly = true, .nonTablesOnly = true}, {"T1", "T2"}},
        FilterCase{"TablesWinOverCharge", {.tablesOnly = true, .chargeOnly = true}, {"T1", "T2"}},
        FilterCase{"NonTables", {.nonTablesOnly = true}, {"Door", "Wash", "Dock", "Bar"}},
        FilterCase{"Entrance", {.entranceOnly = true}, {"Door"}},
        FilterCase{"Cleanup", {.cleanupOnly = true}, {"Wash"}},
        FilterCase{"Charge", {.chargeOnly = true}, {"Dock"}},
        FilterCase{
            "ExcludedTypes",
            {.nonTablesOnly = true, .excludedLocationTypes = {LocationType::OTHER, LocationType::CHARGE}},
            {"Door", "Wash"}},
        FilterCase{
            "ExcludedLocationMustBeEqual",
            {.excludedLocations = {{"T1", LocationType::TABLE, "other"}, {"T2", LocationType::TABLE, "b2"}}},
            {"T1", "Door", "Wash", "Dock", "Bar"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Remote prints ----

models::PrintTask printTask(std::int64_t id, std::optional<std::string> remotePrintId) {
    models::PrintTask task;
    task.id = id;
    // The request number is cut down from the 64-bit id, which is harmless for the small ids used
    // here.
    task.requestNumber = static_cast<std::int32_t>(id);
    task.organizationId = "org";
    task.remotePrintId = std::move(remotePrintId);
    return task;
}

// Without a saved connection the answer is an empty list and not a failure, and the cloud is not
// asked.
TEST_F(UtilityServiceTest, RemotePrintsWithoutConnectionAreEmpty) {
    EXPECT_THAT(await(service.getRemotePrints(grpc, false)), IsEmpty());
    EXPECT_EQ(grpc.getPrintsCount, 0);
}

TEST_F(UtilityServiceTest, RemotePrintsComeFromTheHistoryWithoutAccessCode) {
    await(printTasks.upsert(printTask(1, "r1")));
    // Has no remote print id, so the history query has to leave it out.
    await(printTasks.upsert(printTask(2, std::nullopt)));
    // An empty access code counts as none, which sends the query to the local history. The
    // organization is the one that printTask() gives its tasks.
    await(service.setRobotServerConnectionConfig(
        {.serviceName = "svc", .accessCode = "", .organizationId = "org"}));
    const auto prints = await(service.getRemotePrints(grpc, true));
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].remotePrintId, "r1");
    EXPECT_EQ(grpc.getPrintsCount, 0);
}

TEST_F(UtilityServiceTest, RemotePrintsComeFromTheCloudWithAccessCode) {
    grpc.prints = {printTask(5, "cloud")};
    await(printTasks.upsert(printTask(1, "r1")));
    // One space is enough to count as an access code here: the choice depends on the text being
    // empty, not on it being blank.
    await(service.setRobotServerConnectionConfig({.accessCode = " ", .organizationId = "org"}));
    // The history holds r1 for the same organization, so equality with the cloud's list shows that
    // the two sources are not mixed.
    EXPECT_EQ(await(service.getRemotePrints(grpc, false)), grpc.prints);

    // When the cloud fails, the error is logged and passed on; the service does not fall back to
    // the history.
    grpc.failure = std::make_exception_ptr(std::runtime_error("UNAVAILABLE"));
    EXPECT_ANY_THROW(await(service.getRemotePrints(grpc, false)));
    EXPECT_THAT(log.messages(LogLevel::ERROR), ::testing::Contains("Failed to fetch prints from grpc"));
}

// ---- Notifications ----

TEST_F(UtilityServiceTest, NotificationIsShown) {
    await(service.sendPushNotification("Robot", "Table 4 needs help"));
    EXPECT_THAT(notifier.shown,
                ElementsAre(std::pair<std::string, std::string>("Robot", "Table 4 needs help")));
    EXPECT_TRUE(appState.unshownMessages.value().empty()) << "a shown notification is not shown twice";
}

TEST_F(UtilityServiceTest, FailedNotificationIsLoggedAndSwallowed) {
    notifier.failure = std::make_exception_ptr(std::runtime_error("No notification service"));
    // The caller must not fail because the desktop cannot show a message; the error goes to the
    // log and the text to AppState.
    EXPECT_NO_THROW(await(service.sendPushNotification("Robot", "Hi")));
    const auto lines = log.lines();
    // A single line is expected, with the notifier's own error text as its message and the
    // exception attached.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::ERROR);
    EXPECT_EQ(lines[0].message, "No notification service");
    EXPECT_TRUE(lines[0].hasError);
    // The app shows what the desktop could not, each message in the order it came.
    notifier.failure = std::make_exception_ptr(std::runtime_error("Desktop notification failed: no bus"));
    await(service.sendPushNotification("Robot 2", "Table 4 needs help"));
    // The list holds the first message as well, so a second failure adds to the list instead of
    // replacing it.
    EXPECT_EQ(appState.unshownMessages.value(),
              (std::vector<app::UnshownMessage>{{"Robot", "Hi"}, {"Robot 2", "Table 4 needs help"}}));
}

}  // namespace
}  // namespace tallyvane::services
