#include "core/models/CustomerRequest.h"
#include "core/models/LocationHelpers.h"
#include "core/models/MdnsServiceInfo.h"
#include "core/models/PendingTask.h"
#include "core/models/PrintTask.h"
#include "core/models/QuickAction.h"
#include "core/models/RecordingRequest.h"
#include "core/models/RemotePrint.h"
#include "core/models/Robot.h"
#include "core/models/RobotServerConnectionConfig.h"
#include "core/models/RobotTask.h"
#include "core/models/Route.h"
#include "core/models/RunRobotActionRequest.h"
#include "core/models/TemporaryDefaultLocation.h"
#include "core/models/TwAuth.h"
#include "core/models/UserSettings.h"
#include "core/models/sample/SampleData.h"
#include "core/utility/Json.h"
#include "core/utility/Log.h"
#include "core/utility/TextForm.h"
#include "tests/models/TestStringTable.h"
#include "tests/support/RecordingLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace tallyvane::models {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using utility::Instant;
using utility::jsonConfig;
using utility::toText;

Instant at(std::string_view iso) {
    return *utility::parseIso8601(iso);
}

Translation same(const std::string& text) {
    return {text, text, text};
}

// ---- Defaults computed at construction and at reading ----

TEST(RecordDefaultsTest, TaskReadFromIntentAloneGetsFreshIdAndTimes) {
    Instant before = utility::getCurrentInstant();
    RobotTask task = jsonConfig.decode<RobotTask>(R"({"actionIntent":"DELIVER"})");
    Instant after = utility::getCurrentInstant();
    EXPECT_EQ(
        task.id.size(),
        36u + std::to_string(
                  std::chrono::duration_cast<std::chrono::milliseconds>(after.time_since_epoch()).count())
                  .size());
    EXPECT_EQ(task.id[14], '4');
    EXPECT_GE(task.createdAt, before);
    EXPECT_LE(task.createdAt, after);
    EXPECT_GE(task.canStartAt, before);
    EXPECT_LE(task.canStartAt, after);
    EXPECT_EQ(task.status, RobotTaskStatus::Queued);
    EXPECT_EQ(task.actionIntent, ActionIntent::DELIVER);
    EXPECT_FALSE(task.location || task.route || task.callCustomerArgs || task.pickupDeliverArgs ||
                 task.deliverItemArgs || task.routeExtras || task.standbyTimeToWait || task.staffMessage ||
                 task.context);
    EXPECT_FALSE(task.disableSeatCustomerAudioInPauseView);
    EXPECT_NE(jsonConfig.decode<RobotTask>(R"({"actionIntent":"DELIVER"})").id, task.id);
}

TEST(RecordDefaultsTest, TaskBuiltWithLocationOnlyWritesSevenKeys) {
    RobotTask task{.location = Location{"T", LocationType::TABLE}, .actionIntent = ActionIntent::TAKE_ORDER};
    std::string text = jsonConfig.encode(task);
    EXPECT_THAT(text, StartsWith(R"({"id":")" + task.id + R"(","status":"Queued","createdAt":")"));
    EXPECT_THAT(
        text,
        HasSubstr(R"(","location":{"name":"T","type":"TABLE","buttons":""},"actionIntent":"TAKE_ORDER",)"
                  R"("disableSeatCustomerAudioInPauseView":false,"canStartAt":")"));
    EXPECT_EQ(jsonConfig.decode<RobotTask>(text), task);
    RobotTask other{.location = task.location, .actionIntent = task.actionIntent};
    EXPECT_NE(other, task);
}

TEST(RecordDefaultsTest, PendingTaskReadWithoutIdentityGetsFreshOnesThenKeepsThem) {
    std::string robot = jsonConfig.encode(sample::getFakeRobot());
    std::string text =
        R"({"robot":)" + robot +
        R"(,"customerRequest":{"summary":{"translateForCustomer":"a","translateForStaff":"b","translateToEnglish":"c"}},"type":"StuckAtLocation"})";
    Instant before = utility::getCurrentInstant();
    PendingTask task = jsonConfig.decode<PendingTask>(text);
    EXPECT_FALSE(task.id.empty());
    EXPECT_GE(task.createdAt, before);
    EXPECT_FALSE(task.acknowledged);
    EXPECT_FALSE(task.currentTask);
    std::string written = jsonConfig.encode(task);
    EXPECT_THAT(written, StartsWith(R"({"id":")" + task.id + R"(","createdAt":")"));
    EXPECT_THAT(written, HasSubstr(R"("acknowledged":false})"));
    EXPECT_THAT(written, Not(HasSubstr("currentTask")));
    EXPECT_EQ(jsonConfig.decode<PendingTask>(written), task);
}

TEST(RecordDefaultsTest, PrintTaskReadWithoutIdGetsOneAndKeepsItWhenStored) {
    std::int64_t before = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    PrintTask print = jsonConfig.decode<PrintTask>(
        R"({"requestNumber":3,"customerRequest":{"summary":{"translateForCustomer":"a","translateForStaff":"b","translateToEnglish":"c"}}})");
    EXPECT_GE(print.id, before);
    EXPECT_LT(print.id, before + 60'000);
    EXPECT_FALSE(print.lastPrintedAt || print.robotServiceName || print.remotePrintId ||
                 print.organizationId);
    std::string stored = jsonConfig.encode(print);
    EXPECT_THAT(stored, StartsWith(R"({"id":)" + std::to_string(print.id) + R"(,"createdAt":")"));
    EXPECT_THAT(stored, Not(HasSubstr("null")));
    PrintTask again = jsonConfig.decode<PrintTask>(stored);
    EXPECT_EQ(again.id, print.id);
    EXPECT_EQ(again.createdAt, print.createdAt);
    EXPECT_EQ(again, print);
}

TEST(RecordDefaultsTest, RequestReadWithoutCreationTimeTakesTheReadingTime) {
    Instant before = utility::getCurrentInstant();
    auto request = jsonConfig.decode<CustomerRequest>(
        R"({"summary":{"translateForCustomer":"a","translateForStaff":"b","translateToEnglish":"c"}})");
    EXPECT_GE(request.createdAt, before);
    EXPECT_LE(request.createdAt, utility::getCurrentInstant());
    EXPECT_EQ(request.context, "c");
    EXPECT_FALSE(request.requiresStaff);
}

TEST(RecordDefaultsTest, RequestContextAndStaffDerivedAtConstructionAndKeptByCopies) {
    CustomerRequest request{
        .requestItems = {{CustomerRequestItem{CustomerRequestItemOperation::ADD,
                                              CustomerRequestItemType::NON_ORDERABLE, same("water"), 1}}},
        .summary = {"g", "s", "T"},
    };
    EXPECT_EQ(request.context, "T");
    EXPECT_TRUE(request.requiresStaff);

    CustomerRequest copy = request;
    copy.summary = same("other");
    copy.requestItems = {};
    EXPECT_EQ(copy.context, "T");
    EXPECT_TRUE(copy.requiresStaff);

    CustomerRequest explicitValues{.summary = {"g", "s", "T"}, .context = "", .requiresStaff = true};
    EXPECT_EQ(explicitValues.context, "");
    EXPECT_TRUE(explicitValues.requiresStaff);

    CustomerRequest byKind{
        .customerInfo = CustomerInfo{.requestType = CustomerInfoType::Voicemail, .count = 1},
        .summary = same("v")};
    EXPECT_TRUE(byKind.requiresStaff);
    CustomerRequest delivery{
        .customerInfo = CustomerInfo{.requestType = CustomerInfoType::Delivery, .count = 1},
        .summary = same("d")};
    EXPECT_FALSE(delivery.requiresStaff);
}

TEST(RecordDefaultsTest, RunRequestContextIsTheEnglishSummaryUnlessGiven) {
    RunRobotActionRequest derived{.summary = {"g", "s", "English"}};
    EXPECT_EQ(derived.context, "English");
    EXPECT_TRUE(derived.canPrint);
    EXPECT_FALSE(derived.pendingTaskId);
    RunRobotActionRequest empty{.summary = {"g", "s", "English"}, .context = ""};
    EXPECT_EQ(empty.context, "");
    EXPECT_THAT(jsonConfig.encode(derived), Not(HasSubstr("pendingTaskId")));
}

// ---- Routes, locations, discovered services ----

TEST(RouteTest, BackupIsAnIndependentCopyOfThePoints) {
    Route route{.routeName = "Loop", .pointList = {{1.0, 2.0}, {3.0, 4.0}}};
    EXPECT_EQ(route.backupPointList, route.pointList);
    route.pointList.pop_back();
    route.pointList[0][0] = 9.0;
    EXPECT_EQ(route.backupPointList, (std::vector<Route::Point>{{1.0, 2.0}, {3.0, 4.0}}));

    Route read = jsonConfig.decode<Route>(R"({"routeName":"Loop","pointList":[[1.0,2.0],[3.0,4.0]]})");
    read.pointList.erase(read.pointList.begin());
    EXPECT_EQ(read.backupPointList.size(), 2u);
}

TEST(RouteTest, ResetRestoresPointsFromBackup) {
    Route route{.routeName = "Loop", .pointList = {{1.0}}, .backupPointList = {{5.0, 6.0}, {7.0}}};
    route.pointList.clear();
    route.resetPointsList();
    EXPECT_EQ(route.pointList, route.backupPointList);
    route.pointList[0][0] = 0.0;
    EXPECT_EQ(route.backupPointList[0][0], 5.0);
}

TEST(LocationTest, TypeTestsAreTrueOnlyForTheirType) {
    struct Row {
        LocationType type;
        std::array<bool, 6> tests;
    };
    const Row rows[] = {
        {LocationType::DEFAULT, {true, false, false, false, false, false}},
        {LocationType::TABLE, {false, true, false, false, false, false}},
        {LocationType::ENTRANCE, {false, false, true, false, false, false}},
        {LocationType::FRONT, {false, false, false, true, false, false}},
        {LocationType::CLEANING, {false, false, false, false, true, false}},
        {LocationType::CHARGE, {false, false, false, false, false, true}},
        {LocationType::OTHER, {false, false, false, false, false, false}},
    };
    for (const Row& row : rows) {
        Location l{"x", row.type};
        std::array<bool, 6> actual{l.isDefault(), l.isTable(),    l.isEntrance(),
                                   l.isFront(),   l.isCleaning(), l.isCharge()};
        EXPECT_EQ(actual, row.tests) << utility::enumName(row.type);
    }
}

TEST(MdnsServiceInfoTest, KeyRemovesEveryDotFromNameAndType) {
    EXPECT_EQ(mdnsServiceKey("Venue Server", "_http._tcp."), "Venue Server_http_tcp");
    EXPECT_EQ(mdnsServiceKey("a.b", ".c."), "abc");
    MdnsServiceInfo info = MdnsServiceInfo::fromResolved("Venue Server", "_http._tcp.", "venue.local", 8443,
                                                         {"10.0.0.5", "fe80::1"});
    EXPECT_EQ(info, (MdnsServiceInfo{"Venue Server_http_tcp",
                                     "Venue Server",
                                     "_http._tcp.",
                                     "venue.local",
                                     8443,
                                     {"10.0.0.5", "fe80::1"}}));
}

// ---- Robot tasks ----

TEST(RobotTaskTest, DuplicateKeepsTheJobAndResetsEverythingElse) {
    Route route{.routeName = "Loop", .pointList = {{1.0}}, .backupPointList = {{1.0}, {2.0}, {3.0}}};
    RobotTask source{
        .id = "old",
        .status = RobotTaskStatus::Running,
        .createdAt = at("2024-01-01T00:00:00Z"),
        .location = Location{"T", LocationType::TABLE},
        .route = route,
        .actionIntent = ActionIntent::ROUTE,
        .routeExtras = RouteExtras{RouteRepeatType::Repeat, 2},
        .standbyTimeToWait = 300,
        .staffMessage = "hi",
        .disableSeatCustomerAudioInPauseView = true,
        .canStartAt = at("2024-01-01T00:00:00Z"),
        .context = "ctx",
    };
    RobotTask before = source;
    Instant now = utility::getCurrentInstant();
    RobotTask copy = source.duplicate();

    EXPECT_EQ(source, before);
    EXPECT_NE(copy.id, "old");
    EXPECT_EQ(copy.status, RobotTaskStatus::Queued);
    EXPECT_GE(copy.createdAt, now);
    EXPECT_GE(copy.canStartAt, now);
    EXPECT_EQ(copy.location, source.location);
    EXPECT_EQ(copy.actionIntent, ActionIntent::ROUTE);
    EXPECT_EQ(copy.routeExtras, source.routeExtras);
    EXPECT_FALSE(copy.standbyTimeToWait || copy.staffMessage || copy.context);
    EXPECT_FALSE(copy.disableSeatCustomerAudioInPauseView);
    ASSERT_TRUE(copy.route);
    EXPECT_EQ(copy.route->routeName, "Loop");
    EXPECT_EQ(copy.route->pointList, route.backupPointList);
    EXPECT_EQ(copy.route->backupPointList, route.backupPointList);

    RobotTask noRoute{.location = Location{"T", LocationType::TABLE}, .actionIntent = ActionIntent::STANDBY};
    EXPECT_FALSE(noRoute.duplicate().route);
}

TEST(RobotTaskTest, StandardPlacesAreSharedFixedTasks) {
    const LocationHelpers& helpers = LocationHelpers::instance();
    struct Row {
        const RobotTask& task;
        std::string id;
        std::string place;
        LocationType type;
        ActionIntent intent;
    };
    const Row rows[] = {
        {helpers.defaultLocationTask, "DEFAULT", "DEFAULT", LocationType::DEFAULT,
         ActionIntent::DEFAULT_LOCATION},
        {helpers.chargeLocationTask, "CHARGE", "CHARGE", LocationType::CHARGE, ActionIntent::STANDBY},
        {helpers.entranceLocationTask, "GREET_CUSTOMER", "ENTRANCE", LocationType::ENTRANCE,
         ActionIntent::GREET_CUSTOMER},
        {helpers.cleaningLocationTask, "CLEANING_LOCATION", "CLEANING", LocationType::CLEANING,
         ActionIntent::CLEANING_LOCATION},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.task.id, row.id);
        EXPECT_EQ(row.task.location, (Location{row.place, row.type, ""}));
        EXPECT_EQ(row.task.actionIntent, row.intent);
        EXPECT_EQ(row.task.status, RobotTaskStatus::Queued);
        EXPECT_FALSE(row.task.route || row.task.standbyTimeToWait || row.task.context);
    }
    EXPECT_EQ(&LocationHelpers::instance(), &helpers);
    EXPECT_EQ(LocationHelpers::instance().defaultLocationTask.createdAt,
              helpers.defaultLocationTask.createdAt);
}

// ---- Equality ----

TEST(RecordEqualityTest, EveryFieldCounts) {
    Robot robot = sample::getFakeRobot();
    Robot busier = robot;
    busier.numberOfTasks += 1;
    EXPECT_NE(robot, busier);
    EXPECT_EQ(robot, sample::getFakeRobot());

    RobotServerConnectionConfig a{"s1", "pw", std::nullopt, "A", std::nullopt};
    RobotServerConnectionConfig b = a;
    b.name = "B";
    EXPECT_NE(a, b);
    b.name = "A";
    EXPECT_EQ(a, b);

    PrintTask print{.requestNumber = 1, .customerRequest = {.summary = same("x")}};
    PrintTask printed = print;
    printed.lastPrintedAt = utility::getCurrentInstant();
    EXPECT_NE(print, printed);

    Robot withoutTemporary = robot;
    withoutTemporary.temporaryDefaultLocation = TemporaryDefaultLocation{
        Location{"Bar", LocationType::OTHER}, ActionIntent::STANDBY, at("2024-05-01T12:00:00Z")};
    EXPECT_THAT(jsonConfig.encode(withoutTemporary), HasSubstr("temporaryDefaultLocation"));
    withoutTemporary.temporaryDefaultLocation.reset();
    EXPECT_THAT(jsonConfig.encode(withoutTemporary), Not(HasSubstr("temporaryDefaultLocation")));
}

// ---- Text forms ----

// A reply that carries credentials, as a peer's prints reply does.
struct PrintsReply {
    std::vector<TwAuth> auths;
    std::optional<TwAuth> auth;
    static constexpr std::string_view kSerialName = "test.PrintsReply";
};
BOOST_DESCRIBE_STRUCT(PrintsReply, (), (auths, auth))

struct TextCase {
    friend void PrintTo(const TextCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::string actual;
    std::string expected;
};

class TextFormTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFormTest, ReadsAsNameAndFields) {
    EXPECT_EQ(GetParam().actual, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Records, TextFormTest,
    ::testing::Values(
        TextCase{"Location", toText(Location{"Table 1", LocationType::TABLE, "A1"}),
                 "Location(name=Table 1, type=TABLE, buttons=A1)"},
        TextCase{"EmptyRoute", toText(Route{.routeName = "Loop"}), "Route{name='Loop', pointList=[]}"},
        TextCase{"RouteLeavesOutBackup",
                 toText(Route{.routeName = "R", .pointList = {{1.0, 2.5}}, .backupPointList = {{9.0}}}),
                 "Route{name='R', pointList=[[1.0, 2.5]]}"},
        TextCase{"TemporaryDefaultLocation",
                 toText(TemporaryDefaultLocation{Location{"Bar", LocationType::OTHER}, ActionIntent::STANDBY,
                                                 at("2024-05-01T12:00:00Z")}),
                 "TemporaryDefaultLocation(location=Location(name=Bar, type=OTHER, buttons=), "
                 "actionIntent=STANDBY, "
                 "expiresAt=2024-05-01T12:00:00Z)"},
        TextCase{"MdnsServiceInfo",
                 toText(MdnsServiceInfo{"k", "n", "_http._tcp.", "h", 8443, {"10.0.0.5", "fe80::1"}}),
                 "MdnsServiceInfo(key=k, name=n, type=_http._tcp., host=h, port=8443, addresses=[10.0.0.5, "
                 "fe80::1])"},
        TextCase{"CustomerInfoWithNulls",
                 toText(CustomerInfo{.requestType = CustomerInfoType::DineIn, .count = 2}),
                 "CustomerInfo(requestType=DineIn, name=null, count=2, phoneNumber=null, email=null, "
                 "address=null)"},
        TextCase{
            "PrintTaskStartsWithDecimalId",
            toText(PrintTask{
                       .id = 9007199254740993, .requestNumber = 1, .customerRequest = {.summary = same("x")}})
                .substr(0, 30),
            "PrintTask(id=9007199254740993,"},
        TextCase{"TwAuthMasksSecret", toText(TwAuth{"AC1", "SK1", "topsecret"}),
                 "TwAuth(twAccountSid=AC1, twKeySid=SK1, twKeySecret=****)"},
        TextCase{"ConnectionMasksPasswordAndCode",
                 toText(RobotServerConnectionConfig{"s1", "pw1", "code1", std::nullopt, "o1"}),
                 "RobotServerConnectionConfig(serviceName=s1, password=****, accessCode=****, name=null, "
                 "organizationId=o1)"},
        TextCase{"RecordingRequestMasksAuthorization", toText(RecordingRequest{"https://h/x", "Basic abc"}),
                 "RecordingRequest(url=https://h/x, authorization=****)"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(TextFormTest, SecretsStayMaskedInsideOtherRecords) {
    PrintsReply reply{{TwAuth{"AC1", "SK1", "hidden-1"}}, TwAuth{"AC2", "SK2", "hidden-2"}};
    EXPECT_EQ(toText(reply),
              "PrintsReply(auths=[TwAuth(twAccountSid=AC1, twKeySid=SK1, twKeySecret=****)], "
              "auth=TwAuth(twAccountSid=AC2, twKeySid=SK2, twKeySecret=****))");

    UserSettings settings{
        .robotServerConnectionConfigs = {{"s1", "pw-secret", "code-secret", "Main", "o1"}},
        .currentRobotServerConnectionConfig = RobotServerConnectionConfig{"s1", "pw-secret", {}, {}, {}}};
    std::string settingsText = toText(settings);
    EXPECT_THAT(settingsText, StartsWith("UserSettings(timeFormat=TWELVE_HOUR, "
                                         "quickActions=[QuickAction(type=GO_TO_DEFAULT, visible=true)"));
    EXPECT_THAT(settingsText, Not(HasSubstr("secret")));
}

TEST(TextFormTest, TaskTextBeginsWithItsId) {
    RobotTask task{.id = "t1", .actionIntent = ActionIntent::KIOSK};
    EXPECT_THAT(toText(task), StartsWith("RobotTask(id=t1, status=Queued, createdAt="));
    EXPECT_THAT(toText(CustomerRequest{.summary = same("x")}), StartsWith("CustomerRequest(createdAt="));
    EXPECT_THAT(toText(sample::getFakeRobot()),
                StartsWith("Robot(id=1, name=Robot 1, emergencyStopPressed=false"));
}

// ---- Quick actions and settings ----

TEST(QuickActionTest, DefaultListHoldsEveryKindButUnknown) {
    const auto& actions = defaultQuickActions();
    ASSERT_EQ(actions.size(), 14u);
    EXPECT_EQ(actions.front().type, QuickActionType::GO_TO_DEFAULT);
    EXPECT_EQ(actions.back().type, QuickActionType::KIOSK);
    for (const QuickAction& action : actions) {
        EXPECT_NE(action.type, QuickActionType::UNKNOWN);
        EXPECT_TRUE(action.visible);
    }
    EXPECT_EQ(&defaultQuickActions(), &actions);
}

TEST(UserSettingsTest, ToJsonReadsBackEqual) {
    UserSettings defaults;
    std::string text = defaults.toJson();
    EXPECT_THAT(text, Not(HasSubstr("currentRobotServerConnectionConfig")));
    EXPECT_EQ(JsonToUserSettings(text), defaults);
    EXPECT_EQ(JsonToUserSettings("{}"), defaults);
    EXPECT_EQ(defaults.pickupDeliverQuickItems,
              (std::vector<std::string>{"Iced water", "Fork", "Spoon", "Knife", "Napkin", "Menu", "Straw"}));

    UserSettings chosen{
        .timeFormat = TimeFormat::TWENTY_FOUR_HOUR,
        .currentRobotServerConnectionConfig = RobotServerConnectionConfig{"s", "p", {}, {}, {}},
        .fullScreen = true,
        .printerSettings = {true}};
    EXPECT_EQ(JsonToUserSettings(chosen.toJson()), chosen);
}

TEST(UserSettingsTest, MalformedTextFails) {
    EXPECT_THAT([] { JsonToUserSettings("{"); }, ::testing::ThrowsMessage<utility::JsonDecodingException>(
                                                     StartsWith("Unexpected JSON token at offset ")));
}

TEST(ConnectionConfigTest, QrCodeHoldsOnlyPresentFieldsAndReadsBack) {
    RobotServerConnectionConfig config{"Venue", "pw", std::nullopt, "Main", std::nullopt};
    EXPECT_EQ(config.toJson(), R"({"serviceName":"Venue","password":"pw","name":"Main"})");
    EXPECT_EQ(jsonConfig.decode<RobotServerConnectionConfig>(config.toJson()), config);
}

// ---- The recording of a request ----

class RecordingRequestTest : public ::testing::Test {
protected:
    static CustomerRequest withRecording(std::optional<std::string> sid) {
        return CustomerRequest{.summary = same("x"),
                               .metadata = CustomerRequestMetadata{TwilioMetadata{std::move(sid)}}};
    }

    tallyvane::testing::RecordingLogSink m_log;
};

TEST_F(RecordingRequestTest, AddressesTheRecordingWithBasicAuthorization) {
    auto request = makeRecordingRequest(withRecording("RE123"), TwAuth{"AC9", "Aladdin", "open sesame"});
    ASSERT_TRUE(request);
    EXPECT_EQ(request->url, "https://api.twilio.com/2010-04-01/Accounts/AC9/Recordings/RE123");
    EXPECT_EQ(request->authorization, "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    auto custom =
        makeRecordingRequest(withRecording("RE1"), TwAuth{"AC9", "k", "s"}, "http://127.0.0.1:8080");
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->url, "http://127.0.0.1:8080/2010-04-01/Accounts/AC9/Recordings/RE1");
    EXPECT_TRUE(m_log.messages().empty());
}

TEST_F(RecordingRequestTest, NoRecordingWithoutItsIdentifier) {
    TwAuth auth{"AC9", "k", "s"};
    EXPECT_FALSE(makeRecordingRequest(CustomerRequest{.summary = same("x")}, auth));
    EXPECT_FALSE(makeRecordingRequest(
        CustomerRequest{.summary = same("x"), .metadata = CustomerRequestMetadata{}}, auth));
    EXPECT_FALSE(makeRecordingRequest(withRecording(std::nullopt), auth));
    EXPECT_TRUE(m_log.messages().empty());
}

TEST_F(RecordingRequestTest, NoCredentialsIsLogged) {
    EXPECT_FALSE(makeRecordingRequest(withRecording("RE1"), std::nullopt));
    EXPECT_EQ(m_log.messages(),
              std::vector<std::string>{"No recording auth available, cannot set recording URL"});
}

struct UnsafeIdCase {
    friend void PrintTo(const UnsafeIdCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::string recordingSid;
    std::string accountSid;
};

class RecordingIdentifierTest : public RecordingRequestTest,
                                public ::testing::WithParamInterface<UnsafeIdCase> {};

TEST_P(RecordingIdentifierTest, RefusesIdentifiersThatAreNotLettersAndDigits) {
    EXPECT_FALSE(makeRecordingRequest(withRecording(GetParam().recordingSid),
                                      TwAuth{GetParam().accountSid, "k", "s"}));
    ASSERT_EQ(m_log.messages().size(), 1u);
    EXPECT_THAT(m_log.messages()[0], HasSubstr("cannot set recording URL"));
    EXPECT_THAT(m_log.messages()[0],
                Not(HasSubstr(GetParam().recordingSid.empty() ? "\x01" : GetParam().recordingSid)));
}

INSTANTIATE_TEST_SUITE_P(Ids, RecordingIdentifierTest,
                         ::testing::Values(UnsafeIdCase{"EmptyRecording", "", "AC1"},
                                           UnsafeIdCase{"BlankRecording", "  ", "AC1"},
                                           UnsafeIdCase{"PathInRecording", "../../Calls", "AC1"},
                                           UnsafeIdCase{"QueryInRecording", "RE1?x=1", "AC1"},
                                           UnsafeIdCase{"SlashInAccount", "RE1", "AC1/Recordings"},
                                           UnsafeIdCase{"EncodedInAccount", "RE1", "AC%2F1"},
                                           UnsafeIdCase{"NonAsciiInRecording", "RE\xc3\xa9", "AC1"},
                                           UnsafeIdCase{"EmptyAccount", "RE1", ""}),
                         [](const ::testing::TestParamInfo<UnsafeIdCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tallyvane::models
