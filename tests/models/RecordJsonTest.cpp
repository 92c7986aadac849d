/*
 * Sends JSON text for each record type through a read, a write and a second read, and compares the
 * written text, or the error message, with an expected string. Each table row carries a pointer to
 * one roundTrip instantiation, and a single parameterised test calls it for the rows of all six
 * tables. Comparison is by exact text, so key order, filled-in defaults, left-out nulls and number
 * formats are all part of what is checked. The shared JSON fragments are built from one another
 * during static initialisation, so each must stay below the fragments it uses.
 */
#include "core/models/CallCustomerArgs.h"
#include "core/models/CustomerInfo.h"
#include "core/models/CustomerRequest.h"
#include "core/models/DeliverItemArgs.h"
#include "core/models/Delivery.h"
#include "core/models/Location.h"
#include "core/models/MdnsServiceInfo.h"
#include "core/models/OrganizationInfo.h"
#include "core/models/PendingTask.h"
#include "core/models/PickupDeliverArgs.h"
#include "core/models/PrintTask.h"
#include "core/models/QuickAction.h"
#include "core/models/RemotePrint.h"
#include "core/models/Robot.h"
#include "core/models/RobotServerConnectionConfig.h"
#include "core/models/RobotTask.h"
#include "core/models/Route.h"
#include "core/models/RouteExtras.h"
#include "core/models/RunRobotActionRequest.h"
#include "core/models/RunRobotActionWhen.h"
#include "core/models/TemporaryDefaultLocation.h"
#include "core/models/TwAuth.h"
#include "core/models/UserSettings.h"
#include "core/utility/Json.h"
#include "tests/models/TestStringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyvane::models {
namespace {

using utility::jsonConfig;
using utility::JsonDecodingException;

// Decodes the input as T and writes it back; the text read again must give an equal value. A decoding
// failure comes back as "error: " and its message, so a table row can expect either.
template <class T>
std::string roundTrip(std::string_view input) {
    // The block covers both reads, so written text that cannot be read again also comes back as an
    // error string and fails a row that expects JSON. Other exception types are not caught here
    // and reach GoogleTest.
    try {
        T value = jsonConfig.decode<T>(input);
        std::string text = jsonConfig.encode(value);
        // Comparing text alone would not show that the written form can be read back; this second
        // read closes the loop from value to text to value.
        T again = jsonConfig.decode<T>(text);
        // Needs just operator== on the type, which also makes the check work for a std::vector of
        // records. The sentence returned on a mismatch is neither JSON nor an error string, so it
        // cannot equal an expected row, and it carries the written text for the failure report.
        if (!(again == value)) return "reading the written text gave another value: " + text;
        // This is the written form, not the input. A Location read without buttons therefore
        // returns with "buttons":"" added, and keys come back in the writer's order whatever order
        // the input had.
        return text;
    } catch (const JsonDecodingException& error) {
        // The prefix matches the one that missing() puts in front, and it keeps a failure distinct
        // from written JSON.
        return std::string("error: ") + error.what();
    }
}

// One row: an input, the function to run on it and the exact result. The record type appears only
// in the function pointer, so rows for different records can share a table.
struct JsonCase {
    // Keeps GoogleTest's output to the row name; without it the parameter would be printed as raw
    // bytes.
    friend void PrintTo(const JsonCase& row, std::ostream* out) { *out << row.name; }
    // Becomes the last part of the test name through caseName, so it must be unique within its
    // table and made of letters and digits.
    const char* name;
    // A plain function pointer is enough because roundTrip<T> captures nothing. Its view parameter
    // refers to the row's own input string, which lives as long as the call.
    std::string (*run)(std::string_view);
    std::string input;
    std::string expected;
};

// Shared by the six tables. With the table's prefix it gives full names such as
// Places/RecordJsonTest.ReadsAndWritesTheSharedForm/LocationWithoutName, which can be used in a
// test filter.
std::string caseName(const ::testing::TestParamInfo<JsonCase>& info) {
    return info.param.name;
}

// Holds no state; it is the common fixture of all the tables, which are told apart by their
// prefixes, so a new table needs a prefix of its own.
class RecordJsonTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(RecordJsonTest, ReadsAndWritesTheSharedForm) {
    EXPECT_EQ(GetParam().run(GetParam().input), GetParam().expected);
}

// Builds the message expected when required fields are absent. With "name" it reads "Field 'name'
// is required ... but it was missing at path: $"; with "name, type" it reads "Fields [name, type]
// are required ... but they were missing at path: $". The list is pasted in as given, so callers
// must write the names in the order the decoder reports them, separated by a comma and a space.
// The path points at the object that lacks the fields, not at the fields themselves.
std::string missing(std::string_view fields, std::string_view serialName, std::string_view path) {
    // A comma is the sign of more than one field, and it switches all three places where the
    // singular and plural wording differ.
    bool several = fields.find(',') != std::string_view::npos;
    // Starting from a std::string makes each + a string concatenation, and the views are copied
    // into strings because std::string has no portable + for a string_view.
    return std::string("error: ") + (several ? "Fields [" : "Field '") + std::string(fields) +
           (several ? "] are required" : "' is required") + " for type with serial name '" +
           std::string(serialName) +
           (several ? "', but they were missing at path: " : "', but it was missing at path: ") +
           std::string(path);
}

// ---- Locations, routes, discovered services ----

const std::string kTable1 = R"({"name":"Table 1","type":"TABLE","buttons":""})";

// Routes show a derived field: with backupPointList absent or null, [[7.0]] in pointList is copied
// into it, whereas a given list stays even if pointList is empty. An unknown location type or
// intent falls back to OTHER or DEFAULT_LOCATION, yet a missing name, type or expiresAt is an
// error. Instants are normalised to UTC, so 14:00+02:00 is written as 12:00Z. For a nested failure
// the message names the inner record's type and its path, $.location, not those of the outer
// record. Input with unquoted keys and words is read, but written text is quoted.
INSTANTIATE_TEST_SUITE_P(
    Places, RecordJsonTest,
    ::testing::Values(
        JsonCase{"LocationButtonsDefaultToEmpty", roundTrip<Location>, R"({"name":"Table 1","type":"TABLE"})",
                 kTable1},
        JsonCase{"LocationTypeAnyCase", roundTrip<Location>, R"({name:"Table 1",type:table})", kTable1},
        JsonCase{"LocationUnknownTypeIsOther", roundTrip<Location>,
                 R"({"name":"K","type":"KITCHEN","buttons":"B"})",
                 R"({"name":"K","type":"OTHER","buttons":"B"})"},
        JsonCase{"LocationWithoutName", roundTrip<Location>, R"({"type":"TABLE"})",
                 missing("name", "com.velmora.userapp.shared.models.Location", "$")},
        JsonCase{"LocationWithoutNameAndType", roundTrip<Location>, R"({"buttons":"A1"})",
                 missing("name, type", "com.velmora.userapp.shared.models.Location", "$")},
        JsonCase{"RouteOnlyName", roundTrip<Route>, R"({"routeName":"Loop"})",
                 R"({"routeName":"Loop","pointList":[],"backupPointList":[]})"},
        JsonCase{
            "RouteBackupCopiesPoints", roundTrip<Route>,
            R"({"routeName":"Loop","pointList":[[1.0,2.0],[3.0,4.5]]})",
            R"({"routeName":"Loop","pointList":[[1.0,2.0],[3.0,4.5]],"backupPointList":[[1.0,2.0],[3.0,4.5]]})"},
        JsonCase{"RouteNullBackupCopiesPoints", roundTrip<Route>,
                 R"({"routeName":"Loop","backupPointList":null,"pointList":[[7.0]]})",
                 R"({"routeName":"Loop","pointList":[[7.0]],"backupPointList":[[7.0]]})"},
        JsonCase{"RouteGivenBackupKept", roundTrip<Route>,
                 R"({"routeName":"L","pointList":[],"backupPointList":[[1.0]]})",
                 R"({"routeName":"L","pointList":[],"backupPointList":[[1.0]]})"},
        JsonCase{"RouteWithoutName", roundTrip<Route>, R"({"pointList":[]})",
                 missing("routeName", "com.velmora.userapp.vendor.request.model.Route", "$")},
        JsonCase{
            "TemporaryDefaultLocationInstantKept", roundTrip<TemporaryDefaultLocation>,
            R"({"location":{"name":"Bar","type":"OTHER"},"actionIntent":"standby","expiresAt":"2024-05-01T12:00:00Z"})",
            R"({"location":{"name":"Bar","type":"OTHER","buttons":""},"actionIntent":"STANDBY","expiresAt":"2024-05-01T12:00:00Z"})"},
        JsonCase{
            "TemporaryDefaultLocationUnknownIntent", roundTrip<TemporaryDefaultLocation>,
            R"({"location":{"name":"Bar","type":"OTHER"},"actionIntent":"fly","expiresAt":"2024-05-01T14:00:00+02:00"})",
            R"({"location":{"name":"Bar","type":"OTHER","buttons":""},"actionIntent":"DEFAULT_LOCATION","expiresAt":"2024-05-01T12:00:00Z"})"},
        JsonCase{"TemporaryDefaultLocationWithoutExpiry", roundTrip<TemporaryDefaultLocation>,
                 R"({"location":{"name":"Bar","type":"OTHER"},"actionIntent":"STANDBY"})",
                 missing("expiresAt", "com.velmora.userapp.shared.models.TemporaryDefaultLocation", "$")},
        JsonCase{
            "TemporaryDefaultLocationNestedMissingName", roundTrip<TemporaryDefaultLocation>,
            R"({"location":{"type":"OTHER"},"actionIntent":"STANDBY","expiresAt":"2024-05-01T12:00:00Z"})",
            missing("name", "com.velmora.userapp.shared.models.Location", "$.location")},
        JsonCase{
            "MdnsServiceInfoWhole", roundTrip<MdnsServiceInfo>,
            R"({"key":"Venue Server_http_tcp","name":"Venue Server","type":"_http._tcp.","host":"venue.local","port":8443,"addresses":["fe80::1","10.0.0.5"]})",
            R"({"key":"Venue Server_http_tcp","name":"Venue Server","type":"_http._tcp.","host":"venue.local","port":8443,"addresses":["fe80::1","10.0.0.5"]})"},
        JsonCase{"MdnsServiceInfoWithoutPortAndAddresses", roundTrip<MdnsServiceInfo>,
                 R"({"key":"k","name":"n","type":"t","host":"h"})",
                 missing("port, addresses", "com.velmora.userapp.shared.models.MdnsServiceInfo", "$")}),
    caseName);

// ---- Robot ----

const std::string kRobotRequired =
    R"("id":"7","name":"Robot 7","emergencyStopPressed":false,"isCharging":true,"battery":55,"isBatteryLow":false,)"
    R"("isBatteryNearLow":true,"androidBattery":80,"numberOfTasks":2,"robotConnectionStatus":"CONNECTED",)"
    R"("lightConnectionStatus":"CONNECTED","buttonsReceiverConnectionStatus":"CONNECTING",)"
    R"("rfidScannerConnectionStatus":"DISCONNECTED","speakerSensorConnectionStatus":"CONNECTED",)"
    R"("printerConnectionStatus":"CONNECT_FAIL","printerStatus":"PAPER_EMPTY","hasNetwork":true,)"
    R"("showRecalibratePositionAlert":false)";

// Gives the required robot fields as a complete object with one fragment exchanged. The fragment
// must occur in kRobotRequired exactly as written. An empty second argument removes a field, and
// then the fragment has to include the trailing comma, or the remaining text would hold two commas
// in a row.
std::string robotWith(const std::string& replaced, const std::string& by) {
    std::string text = "{" + kRobotRequired + "}";
    // Finds the first match, so callers pass key and value together: "CONNECTED" alone occurs
    // several times, while "robotConnectionStatus":"CONNECTED" occurs once.
    auto at = text.find(replaced);
    // If the fragment was not found, the position is npos and replace throws std::out_of_range, so
    // a fragment that no longer matches stops the run rather than testing an unchanged robot.
    return text.replace(at, replaced.size(), by);
}

// Deliberately unfinished: it ends with the comma after hasNetwork. The writer puts lastLocation,
// currentLocation and currentRoute between hasNetwork and showRecalibratePositionAlert, so each
// row adds its own middle part, then the alert field and the closing brace.
const std::string kRobotWritten =
    R"({"id":"7","name":"Robot 7","emergencyStopPressed":false,"isCharging":true,"battery":55,"isBatteryLow":false,)"
    R"("isBatteryNearLow":true,"androidBattery":80,"numberOfTasks":2,"robotConnectionStatus":"CONNECTED",)"
    R"("lightConnectionStatus":"CONNECTED","buttonsReceiverConnectionStatus":"CONNECTING",)"
    R"("rfidScannerConnectionStatus":"DISCONNECTED","speakerSensorConnectionStatus":"CONNECTED",)"
    R"("printerConnectionStatus":"CONNECT_FAIL","printerStatus":"PAPER_EMPTY","hasNetwork":true,)";

// Statuses inside a robot have no fallback: an unknown name, a different letter case and null each
// fail with the field's path. In RobotNullablesRead the null targetLocation and the unknown extra
// object vanish from the output, while the nested route gains its copied backup list and the
// locations gain empty buttons. The 13 in RobotWithoutNameAndBattery is the length of
// "battery":55, with its comma. Offset 522 is one brace, the 502 characters of kRobotRequired and
// 19 for the key before "Home", so editing that constant moves it.
INSTANTIATE_TEST_SUITE_P(
    Robots, RecordJsonTest,
    ::testing::Values(
        JsonCase{"RobotRequiredOnly", roundTrip<Robot>, "{" + kRobotRequired + "}",
                 kRobotWritten + R"("showRecalibratePositionAlert":false})"},
        JsonCase{
            "RobotNullablesRead", roundTrip<Robot>,
            "{" + kRobotRequired +
                R"(,"lastLocation":"Bar","currentLocation":"Table 1","targetLocation":null,)"
                R"("currentRoute":{"routeName":"Loop","pointList":[[1.0,2.0]]},"defaultLocation":{"name":"Home","type":"DEFAULT"},)"
                R"("temporaryDefaultLocation":{"location":{"name":"Bar","type":"OTHER"},"actionIntent":"STANDBY","expiresAt":"2024-05-01T12:00:00Z"},"extra":{"a":[1,{"b":2}]}})",
            kRobotWritten +
                R"("lastLocation":"Bar","currentLocation":"Table 1",)"
                R"("currentRoute":{"routeName":"Loop","pointList":[[1.0,2.0]],"backupPointList":[[1.0,2.0]]},)"
                R"("showRecalibratePositionAlert":false,"defaultLocation":{"name":"Home","type":"DEFAULT","buttons":""},)"
                R"("temporaryDefaultLocation":{"location":{"name":"Bar","type":"OTHER","buttons":""},"actionIntent":"STANDBY","expiresAt":"2024-05-01T12:00:00Z"}})"},
        JsonCase{"RobotWithoutAndroidBattery", roundTrip<Robot>, robotWith(R"("androidBattery":80,)", ""),
                 missing("androidBattery", "com.velmora.userapp.shared.models.robot.Robot", "$")},
        JsonCase{"RobotWithoutNameAndBattery", roundTrip<Robot>,
                 robotWith(R"("name":"Robot 7",)", "")
                     .replace(robotWith(R"("name":"Robot 7",)", "").find(R"("battery":55,)"), 13, ""),
                 missing("name, battery", "com.velmora.userapp.shared.models.robot.Robot", "$")},
        JsonCase{
            "RobotUnknownStatusFails", roundTrip<Robot>,
            robotWith(R"("robotConnectionStatus":"CONNECTED")", R"("robotConnectionStatus":"ONLINE")"),
            "error: com.velmora.userapp.shared.models.robot.RobotStatus does not contain element with name "
            "'ONLINE' at path $.robotConnectionStatus"},
        JsonCase{
            "RobotStatusLetterCaseCounts", roundTrip<Robot>,
            robotWith(R"("printerStatus":"PAPER_EMPTY")", R"("printerStatus":"paper_empty")"),
            "error: com.velmora.userapp.shared.models.robot.PrinterStatus does not contain element with name "
            "'paper_empty' at path $.printerStatus"},
        JsonCase{"RobotNullStatusFails", roundTrip<Robot>,
                 robotWith(R"("printerStatus":"PAPER_EMPTY")", R"("printerStatus":null)"),
                 "error: Unexpected 'null' value instead of string "
                 "literal at "
                 "path: $.printerStatus"},
        JsonCase{"RobotDefaultLocationAsTextFails", roundTrip<Robot>,
                 "{" + kRobotRequired + R"(,"defaultLocation":"Home"})",
                 "error: Unexpected JSON token at offset 522: Expected start of the object '{', but had '\"' "
                 "instead "
                 "at path: $.defaultLocation"}),
    caseName);

// ---- Robot tasks and their arguments ----

const std::string kTaskTimes =
    R"("id":"t1","createdAt":"2024-05-01T12:00:00Z","canStartAt":"2024-05-01T12:00:00.5Z")";

// A task is more forgiving about status than RobotTaskStatus on its own: absent, null and unknown
// values all become Queued. An unknown actionIntent likewise becomes DEFAULT_LOCATION, but leaving
// the key out is an error. The input fraction .5 is written as .500, and canStartAt moves behind
// the fields that the writer places before it. Absent optional arguments are not written at all,
// but a partly filled one still fails, as with seatLocation. List positions in paths count from
// zero, so the second delivery without trayIndex is reported at $.deliveries[1].
INSTANTIATE_TEST_SUITE_P(
    RobotTasks, RecordJsonTest,
    ::testing::Values(
        JsonCase{
            "TaskDefaultsAndKeyOrder", roundTrip<RobotTask>,
            "{" + kTaskTimes + R"(,"location":{"name":"T","type":"TABLE"},"actionIntent":"TAKE_ORDER"})",
            R"({"id":"t1","status":"Queued","createdAt":"2024-05-01T12:00:00Z","location":{"name":"T","type":"TABLE","buttons":""},)"
            R"("actionIntent":"TAKE_ORDER","disableSeatCustomerAudioInPauseView":false,"canStartAt":"2024-05-01T12:00:00.500Z"})"},
        JsonCase{
            "TaskUnknownStatusIsQueued", roundTrip<RobotTask>,
            "{" + kTaskTimes + R"(,"status":"Done","actionIntent":"deliver"})",
            R"({"id":"t1","status":"Queued","createdAt":"2024-05-01T12:00:00Z","actionIntent":"DELIVER",)"
            R"("disableSeatCustomerAudioInPauseView":false,"canStartAt":"2024-05-01T12:00:00.500Z"})"},
        JsonCase{
            "TaskNullStatusIsQueuedUnknownIntentIsDefault", roundTrip<RobotTask>,
            "{" + kTaskTimes + R"(,"status":null,"actionIntent":"juggle"})",
            R"({"id":"t1","status":"Queued","createdAt":"2024-05-01T12:00:00Z","actionIntent":"DEFAULT_LOCATION",)"
            R"("disableSeatCustomerAudioInPauseView":false,"canStartAt":"2024-05-01T12:00:00.500Z"})"},
        JsonCase{
            "TaskStandbyAndArguments", roundTrip<RobotTask>,
            "{" + kTaskTimes +
                R"(,"status":"Running","route":{"routeName":"Loop"},"actionIntent":"ROUTE","routeExtras":{"type":"repeat","repeatTimes":3},)"
                R"("standbyTimeToWait":300,"staffMessage":"hi","context":"ctx"})",
            R"({"id":"t1","status":"Running","createdAt":"2024-05-01T12:00:00Z","route":{"routeName":"Loop","pointList":[],"backupPointList":[]},)"
            R"("actionIntent":"ROUTE","routeExtras":{"type":"Repeat","repeatTimes":3},"standbyTimeToWait":300,"staffMessage":"hi",)"
            R"("disableSeatCustomerAudioInPauseView":false,"canStartAt":"2024-05-01T12:00:00.500Z","context":"ctx"})"},
        JsonCase{"TaskWithoutIntent", roundTrip<RobotTask>, "{" + kTaskTimes + "}",
                 missing("actionIntent", "com.velmora.userapp.shared.models.robot.RobotTask", "$")},
        JsonCase{
            "TaskCallCustomerWithoutSeat", roundTrip<RobotTask>,
            "{" + kTaskTimes +
                R"(,"actionIntent":"CALL_CUSTOMER","callCustomerArgs":{"customerInfo":{"requestType":"DineIn","count":2}}})",
            missing("seatLocation", "com.velmora.userapp.shared.models.robot.CallCustomerArgs",
                    "$.callCustomerArgs")},
        JsonCase{"DeliverItemArgsEmptyObject", roundTrip<DeliverItemArgs>, "{}", R"({"selectedTrays":[]})"},
        JsonCase{"PickupDeliverArgsEmptyObject", roundTrip<PickupDeliverArgs>, "{}",
                 missing("deliveries", "com.velmora.userapp.shared.models.robot.PickupDeliverArgs", "$")},
        JsonCase{
            "DeliveryWithoutCustomerName", roundTrip<Delivery>,
            R"({"items":{"translateForCustomer":"","translateForStaff":"","translateToEnglish":""},"trayIndex":1,"deliveryLocation":{"name":"T","type":"TABLE"}})",
            R"({"items":{"translateForCustomer":"","translateForStaff":"","translateToEnglish":""},"trayIndex":1,"deliveryLocation":{"name":"T","type":"TABLE","buttons":""}})"},
        JsonCase{
            "DeliveryListMissingTray", roundTrip<PickupDeliverArgs>,
            R"({"deliveries":[{"items":{"translateForCustomer":"","translateForStaff":"","translateToEnglish":""},"trayIndex":1,"deliveryLocation":{"name":"T","type":"TABLE"}},{"items":{"translateForCustomer":"","translateForStaff":"","translateToEnglish":""},"deliveryLocation":{"name":"T","type":"TABLE"}}]})",
            missing("trayIndex", "com.velmora.userapp.shared.models.robot.Delivery", "$.deliveries[1]")},
        JsonCase{"RouteExtrasUnknownTypeIsNone", roundTrip<RouteExtras>,
                 R"({"type":"twice","repeatTimes":2})", R"({"type":"None","repeatTimes":2})"},
        JsonCase{"RouteExtrasWithoutRepeatTimes", roundTrip<RouteExtras>, R"({"type":"Infinite"})",
                 missing("repeatTimes", "com.velmora.userapp.shared.models.robot.RouteExtras", "$")}),
    caseName);

// ---- Customer requests ----

const std::string kAt = R"("createdAt":"2024-05-01T12:00:00Z")";
// Three different letters make it visible which translation a derived context is taken from: the
// result is "c", so it comes from translateToEnglish.
const std::string kSummaryAbc =
    R"("summary":{"translateForCustomer":"a","translateForStaff":"b","translateToEnglish":"c"})";
// The item name goes unchanged into both input and expected text, so its three equal values carry
// no meaning for the derived fields.
const std::string kItemTexts =
    R"("itemName":{"translateForCustomer":"x","translateForStaff":"x","translateToEnglish":"x"})";

// Builds an input request from the creation time and the summary. The extra text is appended
// directly after the summary, so it must be empty or begin with a comma. For example, passing
// ,"context":"x" adds that one field.
std::string requestWith(const std::string& more) {
    return "{" + kAt + "," + kSummaryAbc + more + "}";
}
// Supplies one ADD item of the given type for use with requestWith, hence the leading comma. The
// type is pasted in without escaping, so it must be a plain name such as ORDERABLE.
std::string itemsWith(const std::string& type) {
    return R"(,"requestItems":{"items":[{"operation":"ADD","type":")" + type + "\"," + kItemTexts +
           R"(,"quantity":1}]})";
}
// The same item as itemsWith but without the leading comma, since in the output requestItems comes
// before the summary and the rows place the commas themselves. The two bodies must stay alike, or
// rows would expect an item that was not in their input.
std::string writtenItems(const std::string& type) {
    return R"("requestItems":{"items":[{"operation":"ADD","type":")" + type + "\"," + kItemTexts +
           R"(,"quantity":1}]})";
}
// The summary followed by the context derived from it. It fits rows whose input leaves context out
// or sets it to null; rows that give their own context use kSummaryAbc and spell the context out.
const std::string kWrittenSummary = kSummaryAbc + R"(,"context":"c")";

// Two fields are derived when absent or null. requiresStaff becomes true for a NON_ORDERABLE item
// or a PickUp request, and the PickUp row uses an ORDERABLE item so that the request type alone
// must cause it. Delivery, an unknown kind read as Other, and an empty item list give false. An
// explicit false wins even over a NON_ORDERABLE item. Context follows the same pattern, and an
// empty string counts as given, so it stays empty. The unknown operation "remove" is read as ADD,
// and an empty metadata or twilio object is written as {} rather than dropped.
INSTANTIATE_TEST_SUITE_P(
    CustomerRequests, RecordJsonTest,
    ::testing::Values(
        JsonCase{
            "RequestOnlySummary", roundTrip<CustomerRequest>, requestWith(""),
            "{" + kAt + R"(,"requestItems":{"items":[]},)" + kWrittenSummary + R"(,"requiresStaff":false})"},
        JsonCase{"RequestNonOrderableNeedsStaff", roundTrip<CustomerRequest>,
                 requestWith(itemsWith("NON_ORDERABLE")),
                 "{" + kAt + "," + writtenItems("NON_ORDERABLE") + "," + kWrittenSummary +
                     R"(,"requiresStaff":true})"},
        JsonCase{
            "RequestPickUpNeedsStaff", roundTrip<CustomerRequest>,
            requestWith(itemsWith("ORDERABLE") + R"(,"customerInfo":{"requestType":"PickUp","count":1})"),
            "{" + kAt + "," + writtenItems("ORDERABLE") +
                R"(,"customerInfo":{"requestType":"PickUp","count":1},)" + kWrittenSummary +
                R"(,"requiresStaff":true})"},
        JsonCase{
            "RequestDeliveryNeedsNoStaff", roundTrip<CustomerRequest>,
            requestWith(itemsWith("ORDERABLE") + R"(,"customerInfo":{"requestType":"Delivery","count":1})"),
            "{" + kAt + "," + writtenItems("ORDERABLE") +
                R"(,"customerInfo":{"requestType":"Delivery","count":1},)" + kWrittenSummary +
                R"(,"requiresStaff":false})"},
        JsonCase{"RequestUnknownKindIsOtherAndNeedsNoStaff", roundTrip<CustomerRequest>,
                 requestWith(R"(,"customerInfo":{"requestType":"Banquet","count":1})"),
                 "{" + kAt +
                     R"(,"requestItems":{"items":[]},"customerInfo":{"requestType":"Other","count":1},)" +
                     kWrittenSummary + R"(,"requiresStaff":false})"},
        JsonCase{"RequestExplicitFalseWins", roundTrip<CustomerRequest>,
                 requestWith(itemsWith("NON_ORDERABLE") + R"(,"requiresStaff":false)"),
                 "{" + kAt + "," + writtenItems("NON_ORDERABLE") + "," + kWrittenSummary +
                     R"(,"requiresStaff":false})"},
        JsonCase{"RequestNullRequiresStaffIsDerived", roundTrip<CustomerRequest>,
                 requestWith(itemsWith("NON_ORDERABLE") + R"(,"requiresStaff":null)"),
                 "{" + kAt + "," + writtenItems("NON_ORDERABLE") + "," + kWrittenSummary +
                     R"(,"requiresStaff":true})"},
        JsonCase{"RequestContextGivenIsKept", roundTrip<CustomerRequest>, requestWith(R"(,"context":"x")"),
                 "{" + kAt + R"(,"requestItems":{"items":[]},)" + kSummaryAbc +
                     R"(,"context":"x","requiresStaff":false})"},
        JsonCase{"RequestContextEmptyIsKept", roundTrip<CustomerRequest>, requestWith(R"(,"context":"")"),
                 "{" + kAt + R"(,"requestItems":{"items":[]},)" + kSummaryAbc +
                     R"(,"context":"","requiresStaff":false})"},
        JsonCase{
            "RequestNullContextIsDerived", roundTrip<CustomerRequest>, requestWith(R"(,"context":null)"),
            "{" + kAt + R"(,"requestItems":{"items":[]},)" + kWrittenSummary + R"(,"requiresStaff":false})"},
        JsonCase{"RequestWithoutSummary", roundTrip<CustomerRequest>, "{" + kAt + "}",
                 missing("summary", "com.velmora.userapp.shared.models.ai.CustomerRequest", "$")},
        JsonCase{
            "RequestSummaryWithoutEnglish", roundTrip<CustomerRequest>,
            R"({"summary":{"translateForCustomer":"a","translateForStaff":"b"}})",
            missing("translateToEnglish", "com.velmora.userapp.shared.models.ai.Translation", "$.summary")},
        JsonCase{"RequestItemLenientEnums", roundTrip<CustomerRequest>,
                 requestWith(R"(,"requestItems":{"items":[{"operation":"remove","type":"orderable",)" +
                             kItemTexts + R"(,"quantity":2}]})"),
                 "{" + kAt + R"(,"requestItems":{"items":[{"operation":"ADD","type":"ORDERABLE",)" +
                     kItemTexts + R"(,"quantity":2}]},)" + kWrittenSummary + R"(,"requiresStaff":false})"},
        JsonCase{"RequestItemWithoutQuantity", roundTrip<CustomerRequest>,
                 requestWith(R"(,"requestItems":{"items":[{"operation":"ADD","type":"ORDERABLE",)" +
                             kItemTexts + "}]}"),
                 missing("quantity", "com.velmora.userapp.shared.models.CustomerRequestItem",
                         "$.requestItems.items[0]")},
        JsonCase{"RequestEmptyMetadata", roundTrip<CustomerRequest>, requestWith(R"(,"metadata":{})"),
                 "{" + kAt + R"(,"requestItems":{"items":[]},)" + kWrittenSummary +
                     R"(,"requiresStaff":false,"metadata":{}})"},
        JsonCase{"RequestEmptyTwilio", roundTrip<CustomerRequest>,
                 requestWith(R"(,"metadata":{"twilio":{}})"),
                 "{" + kAt + R"(,"requestItems":{"items":[]},)" + kWrittenSummary +
                     R"(,"requiresStaff":false,"metadata":{"twilio":{}}})"},
        JsonCase{
            "RequestUnknownKeysIgnored", roundTrip<CustomerRequest>,
            requestWith(R"(,"language":"es","requestItems":{"items":[],"extra":[{"deep":[1,2]}]})"),
            "{" + kAt + R"(,"requestItems":{"items":[]},)" + kWrittenSummary + R"(,"requiresStaff":false})"},
        JsonCase{
            "RequestSplitBillAndLocations", roundTrip<CustomerRequest>,
            requestWith(
                R"(,"requestItems":{"splitBill":{"translateForCustomer":"p","translateForStaff":"q","translateToEnglish":"r"}},)"
                R"("locationRequestShouldBeSentTo":{"name":"T","type":"TABLE"},"metadata":{"twilio":{"recordingSid":"RE1"}})"),
            "{" + kAt +
                R"(,"requestItems":{"items":[],"splitBill":{"translateForCustomer":"p","translateForStaff":"q","translateToEnglish":"r"}},)" +
                kWrittenSummary +
                R"(,"locationRequestShouldBeSentTo":{"name":"T","type":"TABLE","buttons":""},"requiresStaff":false,"metadata":{"twilio":{"recordingSid":"RE1"}}})"},
        JsonCase{"CustomerInfoTypeAndCountOnly", roundTrip<CustomerInfo>,
                 R"({"requestType":"DineIn","count":2})", R"({"requestType":"DineIn","count":2})"},
        JsonCase{"CustomerInfoWithoutCount", roundTrip<CustomerInfo>,
                 R"({"requestType":"DineIn","name":"Ana"})",
                 missing("count", "com.velmora.userapp.shared.models.robot.CustomerInfo", "$")}),
    caseName);

// ---- Pending tasks and prints ----

const std::string kRobotObject = "{" + kRobotRequired + "}";
// The smallest request that can be read, for embedding in the task and print rows below as input.
const std::string kRequestObject = requestWith("");
// What kRequestObject turns into once written: an empty item list, context "c" and requiresStaff
// false are added. Rows embedding the request must therefore expect this text, not the input.
const std::string kRequestWritten =
    "{" + kAt + R"(,"requestItems":{"items":[]},)" + kWrittenSummary + R"(,"requiresStaff":false})";

// The pending task type has no fallback, and one bad element fails a whole list: "Lost" in the
// second task is reported at $[1].type. The print ids test full 64-bit precision: 9007199254740993
// is 2^53 + 1, which a double cannot hold, and the smallest signed value survives, while 2^63 is
// refused. That error's offset 6 is where the digits begin after {"id":. The nested robot row
// lists its missing fields in declaration order, so a new required robot field belongs there too.
// An absent acknowledged is written as false, an absent lastPrintedAt not at all.
INSTANTIATE_TEST_SUITE_P(
    PendingAndPrints, RecordJsonTest,
    ::testing::Values(
        JsonCase{"PendingTaskWithoutCurrentTask", roundTrip<PendingTask>,
                 R"({"id":"p1","createdAt":"2024-05-01T12:00:00Z","robot":)" + kRobotObject +
                     R"(,"customerRequest":)" + kRequestObject + R"(,"type":"MissedPickup"})",
                 R"({"id":"p1","createdAt":"2024-05-01T12:00:00Z","robot":)" + kRobotWritten +
                     R"("showRecalibratePositionAlert":false},"customerRequest":)" + kRequestWritten +
                     R"(,"type":"MissedPickup","acknowledged":false})"},
        JsonCase{"PendingTaskWithoutRequest", roundTrip<PendingTask>,
                 R"({"id":"p1","robot":)" + kRobotObject + R"(,"type":"MissedPickup"})",
                 missing("customerRequest", "com.velmora.userapp.shared.models.PendingTask", "$")},
        JsonCase{
            "PendingTaskUnknownType", roundTrip<PendingTask>,
            R"({"robot":)" + kRobotObject + R"(,"customerRequest":)" + kRequestObject +
                R"(,"type":"missedpickup"})",
            "error: com.velmora.userapp.shared.models.PendingTaskType does not contain element with name "
            "'missedpickup' at path $.type"},
        JsonCase{
            "PendingTaskListFailsWhole", roundTrip<std::vector<PendingTask>>,
            R"([{"robot":)" + kRobotObject + R"(,"customerRequest":)" + kRequestObject +
                R"(,"type":"GenericRequest"},{"robot":)" + kRobotObject + R"(,"customerRequest":)" +
                kRequestObject + R"(,"type":"Lost"}])",
            "error: com.velmora.userapp.shared.models.PendingTaskType does not contain element with name "
            "'Lost' at path $[1].type"},
        JsonCase{
            "PendingTaskNestedRobotMissing", roundTrip<PendingTask>,
            R"({"robot":{"id":"1"},"customerRequest":)" + kRequestObject + R"(,"type":"GenericRequest"})",
            "error: Fields [name, emergencyStopPressed, isCharging, battery, isBatteryLow, isBatteryNearLow, "
            "androidBattery, numberOfTasks, robotConnectionStatus, lightConnectionStatus, "
            "buttonsReceiverConnectionStatus, rfidScannerConnectionStatus, speakerSensorConnectionStatus, "
            "printerConnectionStatus, printerStatus, hasNetwork, showRecalibratePositionAlert] are required "
            "for "
            "type with serial name 'com.velmora.userapp.shared.models.robot.Robot', but they were missing at "
            "path: $.robot"},
        JsonCase{
            "PrintTaskIdAbove53Bits", roundTrip<PrintTask>,
            R"({"id":9007199254740993,"createdAt":"2024-05-01T12:00:00Z","requestNumber":12,"customerRequest":)" +
                kRequestObject + R"(,"lastPrintedAt":"2024-05-01T12:01:00.123456Z","robotServiceName":"s1"})",
            R"({"id":9007199254740993,"createdAt":"2024-05-01T12:00:00Z","requestNumber":12,"customerRequest":)" +
                kRequestWritten +
                R"(,"lastPrintedAt":"2024-05-01T12:01:00.123456Z","robotServiceName":"s1"})"},
        JsonCase{
            "PrintTaskNegativeId", roundTrip<PrintTask>,
            R"({"id":-9223372036854775808,"createdAt":"2024-05-01T12:00:00Z","requestNumber":1,"customerRequest":)" +
                kRequestObject + "}",
            R"({"id":-9223372036854775808,"createdAt":"2024-05-01T12:00:00Z","requestNumber":1,"customerRequest":)" +
                kRequestWritten + "}"},
        JsonCase{"PrintTaskIdBeyond64BitsFails", roundTrip<PrintTask>,
                 R"({"id":9223372036854775808,"requestNumber":1,"customerRequest":)" + kRequestObject + "}",
                 "error: Unexpected JSON token at offset 6: Failed to parse type 'long' for input "
                 "'9223372036854775808' at path: $.id"},
        JsonCase{
            "PrintTaskWithoutNumberAndRequest", roundTrip<PrintTask>, R"({"id":1})",
            missing("requestNumber, customerRequest", "com.velmora.userapp.shared.models.PrintTask", "$")},
        JsonCase{"RemotePrintWithoutOrganization", roundTrip<RemotePrint>,
                 R"({"id":"r1","createdAt":"2024-05-01T12:00:00Z","customerRequest":)" + kRequestObject + "}",
                 missing("organizationId", "com.velmora.userapp.shared.models.RemotePrint", "$")},
        JsonCase{"TwAuthWhole", roundTrip<TwAuth>,
                 R"({"twAccountSid":"AC1","twKeySid":"SK1","twKeySecret":"s3"})",
                 R"({"twAccountSid":"AC1","twKeySid":"SK1","twKeySecret":"s3"})"},
        JsonCase{"TwAuthWithoutSecret", roundTrip<TwAuth>, R"({"twAccountSid":"AC1","twKeySid":"SK1"})",
                 missing("twKeySecret", "com.velmora.userapp.shared.models.TwAuth", "$")}),
    caseName);

// ---- Settings, connections, quick actions ----

const std::string kDefaultQuickActionsJson =
    R"([{"type":"GO_TO_DEFAULT","visible":true},{"type":"GO_TO_ENTRANCE_AND_STANDBY","visible":true},)"
    R"({"type":"GO_TO_ENTRANCE_TO_SEAT_CUSTOMER","visible":true},{"type":"SHOW_CUSTOMER_SEAT","visible":true},)"
    R"({"type":"GO_TO_TABLE_TO_TAKE_ORDER","visible":true},{"type":"GO_TO_TABLE_TO_CHECK_CUSTOMER","visible":true},)"
    R"({"type":"GO_TO_TABLE_WITH_MESSAGE","visible":true},{"type":"GO_TO_LOCATION_TO_DELIVER","visible":true},)"
    R"({"type":"PICKUP_AND_DELIVER","visible":true},{"type":"GO_TO_LOCATION_TO_CLEANUP","visible":true},)"
    R"({"type":"GO_TO_CLEANING_LOCATION","visible":true},{"type":"GO_TO_LOCATION_AND_STANDBY","visible":true},)"
    R"({"type":"ROUTE","visible":true},{"type":"KIOSK","visible":true}])";
// The items a settings object gets when the key is absent. A given empty list is kept instead, as
// SettingsEmptyQuickItemsKept checks.
const std::string kQuickItemsJson = R"(["Iced water","Fork","Spoon","Knife","Napkin","Menu","Straw"])";

// Puts together the expected settings text. Only timeFormat receives its quotes here; the other
// arguments are pasted in as ready JSON, so lists come with their brackets and fullScreen is the
// word true or false.
std::string settingsJson(const std::string& timeFormat, const std::string& quickActions,
                         const std::string& configs, const std::string& items,
                         const std::string& fullScreen) {
    // Keys stand in the writer's order, and printerSettings is fixed to its default. There is no
    // slot for currentRobotServerConnectionConfig, which falls between the connection list and the
    // quick items, so the row that has one spells out its whole text.
    return R"({"timeFormat":")" + timeFormat + R"(","quickActions":)" + quickActions +
           R"(,"robotServerConnectionConfigs":)" + configs + R"(,"pickupDeliverQuickItems":)" + items +
           R"(,"fullScreen":)" + fullScreen + R"(,"printerSettings":{"useLargePrinterFont":false}})";
}
// The result for {}, and also for inputs whose single field is null or an unusable timeFormat,
// since those fall back to the same defaults.
const std::string kDefaultSettingsJson =
    settingsJson("TWELVE_HOUR", kDefaultQuickActionsJson, "[]", kQuickItemsJson, "false");

// Settings tolerate a bad timeFormat: null, SUNDIAL and even twenty_four_hour in lower case give
// TWELVE_HOUR without an error. Quick action types ignore letter case, and an unknown one is kept
// as UNKNOWN with its visible flag, but a missing type or an object in place of the list fails;
// offset 16 is the length of {"quickActions":. Connection settings have no required field, so {}
// stays {}, and unquoted text is read as well. In a run request, a null context is taken from the
// summary as "c" and a null canPrint becomes true, while "" and false are kept.
INSTANTIATE_TEST_SUITE_P(
    Settings, RecordJsonTest,
    ::testing::Values(
        JsonCase{"SettingsEmptyObjectIsDefaults", roundTrip<UserSettings>, "{}", kDefaultSettingsJson},
        JsonCase{"SettingsNullTimeFormat", roundTrip<UserSettings>, R"({"timeFormat":null})",
                 kDefaultSettingsJson},
        JsonCase{"SettingsUnknownTimeFormat", roundTrip<UserSettings>, R"({"timeFormat":"SUNDIAL"})",
                 kDefaultSettingsJson},
        JsonCase{"SettingsTimeFormatLetterCaseCounts", roundTrip<UserSettings>,
                 R"({"timeFormat":"twenty_four_hour"})", kDefaultSettingsJson},
        JsonCase{"SettingsNullFullScreen", roundTrip<UserSettings>, R"({"fullScreen":null})",
                 kDefaultSettingsJson},
        JsonCase{"SettingsEmptyQuickItemsKept", roundTrip<UserSettings>,
                 R"({"timeFormat":"TWENTY_FOUR_HOUR","pickupDeliverQuickItems":[],"fullScreen":true})",
                 settingsJson("TWENTY_FOUR_HOUR", kDefaultQuickActionsJson, "[]", "[]", "true")},
        JsonCase{"SettingsUnknownQuickActionKept", roundTrip<UserSettings>,
                 R"({"quickActions":[{"type":"DANCE","visible":false},{"type":"kiosk"}]})",
                 settingsJson("TWELVE_HOUR",
                              R"([{"type":"UNKNOWN","visible":false},{"type":"KIOSK","visible":true}])", "[]",
                              kQuickItemsJson, "false")},
        JsonCase{"SettingsQuickActionWithoutType", roundTrip<UserSettings>,
                 R"({"quickActions":[{"visible":true}]})",
                 missing("type", "com.velmora.userapp.shared.models.quickActions.QuickAction",
                         "$.quickActions[0]")},
        JsonCase{"SettingsQuickActionsWrongShape", roundTrip<UserSettings>, R"({"quickActions":{}})",
                 "error: Unexpected JSON token at offset 16: Expected start of the array '[', but had '{' "
                 "instead at "
                 "path: $.quickActions"},
        JsonCase{
            "SettingsConnectionsWithCurrent", roundTrip<UserSettings>,
            R"({"robotServerConnectionConfigs":[{"serviceName":"Venue","password":"pw"}],"currentRobotServerConnectionConfig":{"accessCode":"AC"}})",
            R"({"timeFormat":"TWELVE_HOUR","quickActions":)" + kDefaultQuickActionsJson +
                R"(,"robotServerConnectionConfigs":[{"serviceName":"Venue","password":"pw"}],"currentRobotServerConnectionConfig":{"accessCode":"AC"},"pickupDeliverQuickItems":)" +
                kQuickItemsJson + R"(,"fullScreen":false,"printerSettings":{"useLargePrinterFont":false}})"},
        JsonCase{"QrCodeRobotServer", roundTrip<RobotServerConnectionConfig>,
                 R"({serviceName:Venue,password:pw})", R"({"serviceName":"Venue","password":"pw"})"},
        JsonCase{"QrCodeEmptyObject", roundTrip<RobotServerConnectionConfig>, "{}", "{}"},
        JsonCase{
            "QrCodeAllFields", roundTrip<RobotServerConnectionConfig>,
            R"({"organizationId":"o1","name":"Main","accessCode":"AC","password":"pw","serviceName":"s1","x":1})",
            R"({"serviceName":"s1","password":"pw","accessCode":"AC","name":"Main","organizationId":"o1"})"},
        JsonCase{"QrCodeArrayRefused", roundTrip<RobotServerConnectionConfig>, "[]",
                 "error: Unexpected JSON token at offset 0: Expected start of the object '{', but had '[' "
                 "instead at path: $"},
        JsonCase{"QrCodeObjectInServiceNameRefused", roundTrip<RobotServerConnectionConfig>,
                 R"({"serviceName":{}})",
                 "error: Expected beginning of the string, but got { at "
                 "path: $.serviceName"},
        JsonCase{"OrganizationWithoutId", roundTrip<OrganizationInfo>, R"({"name":"Main"})",
                 missing("id", "com.velmora.userapp.shared.models.OrganizationInfo", "$")},
        JsonCase{"QuickActionWithoutVisible", roundTrip<QuickAction>, R"({"type":"ROUTE"})",
                 R"({"type":"ROUTE","visible":true})"},
        JsonCase{"RunWhenEmptyObject", roundTrip<RunRobotActionWhen>, "{}", R"({"delayMinutes":0})"},
        JsonCase{"RunRequestMissingAll", roundTrip<RunRobotActionRequest>, R"({"context":"c"})",
                 missing("robotTask, when, summary",
                         "com.velmora.userapp.shared.models.quickActions.RunRobotActionRequest", "$")},
        JsonCase{
            "RunRequestDefaults", roundTrip<RunRobotActionRequest>,
            R"({"robotTask":{)" + kTaskTimes + R"(,"actionIntent":"KIOSK"},"when":{},)" + kSummaryAbc +
                R"(,"context":null,"canPrint":null})",
            R"({"robotTask":{"id":"t1","status":"Queued","createdAt":"2024-05-01T12:00:00Z","actionIntent":"KIOSK",)"
            R"("disableSeatCustomerAudioInPauseView":false,"canStartAt":"2024-05-01T12:00:00.500Z"},"when":{"delayMinutes":0},)" +
                kSummaryAbc + R"(,"context":"c","canPrint":true})"},
        JsonCase{
            "RunRequestPendingTaskAndNoPrint", roundTrip<RunRobotActionRequest>,
            R"({"robotTask":{)" + kTaskTimes + R"(,"actionIntent":"KIOSK"},"when":{"delayMinutes":5},)" +
                kSummaryAbc + R"(,"context":"","pendingTaskId":"p1","canPrint":false})",
            R"({"robotTask":{"id":"t1","status":"Queued","createdAt":"2024-05-01T12:00:00Z","actionIntent":"KIOSK",)"
            R"("disableSeatCustomerAudioInPauseView":false,"canStartAt":"2024-05-01T12:00:00.500Z"},"when":{"delayMinutes":5},)" +
                kSummaryAbc + R"(,"context":"","pendingTaskId":"p1","canPrint":false})"}),
    caseName);

}  // namespace
}  // namespace tallyvane::models
