/*
 * Pins the JSON wire form of the robot link's messages in both directions, largely through tables
 * of cases that parameterised tests run. Client messages are built with a fixed id and time, then
 * their encoded text is compared character by character. Server messages start as text, and each
 * row either checks the decoded result or names a part of the expected error. The single tests
 * after the tables cover what a literal can't: stamps taken from the clock, payload order, the
 * text form and the order of enum constants. The cases share one fixed instant, one envelope
 * prefix and one lazily built list of sample tasks.
 */
#include "core/models/sample/SampleData.h"
#include "core/robotlink/RobotSim.h"
#include "core/robotlink/ZorvClientMessage.h"
#include "core/robotlink/ZorvServerMessage.h"
#include "core/utility/Json.h"
#include "core/utility/TextForm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace tallyvane::robotlink {
namespace {

using ::testing::HasSubstr;
using utility::Instant;
using utility::jsonConfig;

// Dereferences the parse result without a check, so the text has to be a valid ISO-8601 instant.
// It is meant for literals written in this test, not for input that may fail to parse.
Instant at(std::string_view text) {
    return *utility::parseIso8601(text);
}

// The same moment is held twice, once as a value and once as JSON text. Change both together, or
// the rows that build a message from one and expect the other will fail.
const Instant kTime = at("2024-05-01T12:34:56Z");
// The quotes are part of the text, so it can be placed straight after a JSON key and colon.
constexpr const char* kTimeText = "\"2024-05-01T12:34:56Z\"";

// Opens the object, writes id and createdAt, and adds the comma; the argument must supply the
// remaining keys and the closing brace. Passing "type":"GetRobots"} gives
// {"id":"m-1","createdAt":"2024-05-01T12:34:56Z","type":"GetRobots"}. The id and time match those
// set by base(), which lets the two be compared.
std::string envelopeStart(const std::string& type) {
    return std::string(R"({"id":"m-1","createdAt":)") + kTimeText + R"(,)" + type;
}

// One row of the encoding table. Both the message and its expected text are functions, so they are
// built when the test runs and not while the rows are being registered.
struct RequestCase {
    // GoogleTest finds this through argument-dependent lookup and prints the row's name on
    // failure; the function members have no readable form of their own.
    friend void PrintTo(const RequestCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::function<ZorvClientMessage()> message;
    std::function<std::string()> expected;
};

class ZorvClientMessageGoldenTest : public ::testing::TestWithParam<RequestCase> {};

// Compares whole strings, so key order, spacing and the absence of unset keys all count. A change
// that still yields equivalent JSON fails here too.
TEST_P(ZorvClientMessageGoldenTest, EncodesTheExactText) {
    EXPECT_EQ(GetParam().message().toJson(), GetParam().expected());
}

// Builds the envelope with no payload set; a row that needs one assigns it afterwards. Leaving out
// robotId keeps it unset, and the key is then expected to be absent from the text, not written as
// null. The fixed createdAt is what makes the output predictable.
ZorvClientMessage base(ZorvClientMessageType type, std::optional<std::string> robotId = std::nullopt) {
    return {.id = "m-1", .createdAt = kTime, .robotId = std::move(robotId), .type = type};
}

// Sample tasks are stamped when made, so each is made once.
const std::vector<models::RobotTask>& sampleTasks() {
    // Filled on the first call and kept until the program ends. Both sides of a comparison
    // therefore see the same tasks: the RunRobotAction message and its expected text, and the
    // RobotPayloadRoundTrip row and its check.
    static const std::vector<models::RobotTask> tasks = models::sample::getFakeRobotTasks();
    return tasks;
}

// Called once for the message and once for the expected text, so two calls must give equal
// requests. Taking the task from sampleTasks() ensures that for the stamped part. The list must
// not be empty, because front() has no value to return then.
models::RunRobotActionRequest sampleAction() {
    return {.robotTask = sampleTasks().front(),
            .when = models::RunRobotActionWhen{},
            .summary = models::Translation{}};
}

// The expected texts fix the key order: id, createdAt, robotId if set, type, then the payload. The
// trailing lambda turns each row's name into the test's name, so names must be unique in this
// table and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    RequestTypes, ZorvClientMessageGoldenTest,
    ::testing::Values(
        RequestCase{"GetRobots", [] { return base(ZorvClientMessageType::GetRobots); },
                    [] { return envelopeStart(R"("type":"GetRobots"})"); }},
        RequestCase{"GetLocations", [] { return base(ZorvClientMessageType::GetLocations); },
                    [] { return envelopeStart(R"("type":"GetLocations"})"); }},
        RequestCase{"GetRoutes", [] { return base(ZorvClientMessageType::GetRoutes); },
                    [] { return envelopeStart(R"("type":"GetRoutes"})"); }},
        RequestCase{"GetPendingTasks", [] { return base(ZorvClientMessageType::GetPendingTasks); },
                    [] { return envelopeStart(R"("type":"GetPendingTasks"})"); }},
        RequestCase{"GetRobot", [] { return base(ZorvClientMessageType::GetRobot, "r-7"); },
                    [] { return envelopeStart(R"("robotId":"r-7","type":"GetRobot"})"); }},
        RequestCase{"StartNextTask", [] { return base(ZorvClientMessageType::StartNextTask, "r-7"); },
                    [] { return envelopeStart(R"("robotId":"r-7","type":"StartNextTask"})"); }},
        RequestCase{"ResetTempDefaultLocation",
                    [] { return base(ZorvClientMessageType::ResetTempDefaultLocation, "r-7"); },
                    [] { return envelopeStart(R"("robotId":"r-7","type":"ResetTempDefaultLocation"})"); }},
        RequestCase{
            "DeleteRobotTask",
            [] {
                auto m = base(ZorvClientMessageType::DeleteRobotTask, "r-7");
                // The payload key comes after type although robotId comes before it, so this row
                // fixes the position of both optional parts at once.
                m.deleteRobotTaskRequest = DeleteRobotTaskRequest{"t-1"};
                return m;
            },
            [] {
                return envelopeStart(
                    R"("robotId":"r-7","type":"DeleteRobotTask","deleteRobotTaskRequest":{"robotTaskId":"t-1"}})");
            }},
        RequestCase{
            "DeletePendingTask",
            [] {
                auto m = base(ZorvClientMessageType::DeletePendingTask);
                m.deletePendingTaskRequest = DeletePendingTaskRequest{"p-1"};
                return m;
            },
            [] {
                return envelopeStart(
                    R"("type":"DeletePendingTask","deletePendingTaskRequest":{"pendingTaskId":"p-1"}})");
            }},
        RequestCase{
            "AcknowledgePendingTask",
            [] {
                auto m = base(ZorvClientMessageType::AcknowledgePendingTask);
                m.acknowledgePendingTaskRequest = AcknowledgePendingTaskRequest{"p-1"};
                return m;
            },
            [] {
                return envelopeStart(
                    R"("type":"AcknowledgePendingTask","acknowledgePendingTaskRequest":{"pendingTaskId":"p-1"}})");
            }},
        RequestCase{
            "FirebaseMobile",
            [] {
                auto m = base(ZorvClientMessageType::FirebaseMobile);
                m.firebaseMobileRequest = FirebaseMobileRequest{"token-1"};
                return m;
            },
            [] {
                return envelopeStart(
                    R"("type":"FirebaseMobile","firebaseMobileRequest":{"firebasePushNotificationToken":"token-1"}})");
            }},
        RequestCase{"GetPrintsWithoutStart",
                    [] {
                        auto m = base(ZorvClientMessageType::GetPrints);
                        // The request is present but its startId is unset, which must give an
                        // empty object, not a missing getPrintsRequest key. The next row sets
                        // startId to show the other form.
                        m.getPrintsRequest = GetPrintsRequest{};
                        return m;
                    },
                    [] { return envelopeStart(R"("type":"GetPrints","getPrintsRequest":{}})"); }},
        RequestCase{
            "GetPrintsFromStart",
            [] {
                auto m = base(ZorvClientMessageType::GetPrints);
                m.getPrintsRequest = GetPrintsRequest{"s-9"};
                return m;
            },
            [] { return envelopeStart(R"("type":"GetPrints","getPrintsRequest":{"startId":"s-9"}})"); }},
        RequestCase{
            "UpdatePrintsLastPrinted",
            [] {
                auto m = base(ZorvClientMessageType::UpdatePrintsLastPrinted);
                // The outer braces make the request, the next pair its list, and the innermost
                // pair one entry of print id and time. The time's 120 milliseconds must come out
                // as .120, with the trailing zero kept.
                m.updatePrintsLastPrintedRequest =
                    UpdatePrintsLastPrintedRequest{{{42, at("2024-05-01T12:00:00.120Z")}}};
                return m;
            },
            [] {
                return envelopeStart(
                    R"("type":"UpdatePrintsLastPrinted","updatePrintsLastPrintedRequest":{"prints":[{"printId":42,"lastPrintedAt":"2024-05-01T12:00:00.120Z"}]}})");
            }},
        RequestCase{
            "UpdatePrintsLastPrintedEmpty",
            [] {
                auto m = base(ZorvClientMessageType::UpdatePrintsLastPrinted);
                // An empty list is still written as "prints":[], unlike an unset optional such as
                // startId, whose key disappears.
                m.updatePrintsLastPrintedRequest = UpdatePrintsLastPrintedRequest{};
                return m;
            },
            [] {
                return envelopeStart(
                    R"("type":"UpdatePrintsLastPrinted","updatePrintsLastPrintedRequest":{"prints":[]}})");
            }},
        RequestCase{"RunRobotAction",
                    [] {
                        auto m = base(ZorvClientMessageType::RunRobotAction, "r-7");
                        m.runRobotActionRequest = sampleAction();
                        return m;
                    },
                    [] {
                        // The nested action can't be a literal, since the sample task carries the
                        // time it was made. It is encoded separately and spliced in, so this row
                        // proves where and how the action is embedded, not the action's own text.
                        // The final brace closes the envelope.
                        return envelopeStart(
                            R"("robotId":"r-7","type":"RunRobotAction","runRobotActionRequest":)" +
                            jsonConfig.encode(sampleAction()) + "}");
                    }},
        RequestCase{"FailedWithReason",
                    [] {
                        auto m = base(ZorvClientMessageType::Failed);
                        // This payload is a bare string, so it appears as a JSON string directly
                        // under its key and not inside an object.
                        m.failedResponse = "no";
                        return m;
                    },
                    [] { return envelopeStart(R"("type":"Failed","failedResponse":"no"})"); }},
        RequestCase{
            "RobotSimResponse",
            [] {
                auto m = base(ZorvClientMessageType::RobotSimResponse);
                // The payload has its own type beside the envelope's, so the word type occurs at
                // two levels of the text. The charging flag is false here and must still be
                // written.
                m.robotSimResponse =
                    RobotSimResponse{RobotSimResponseType::ChargeStatus, ChargeStatusResponse{false, 57}};
                return m;
            },
            [] {
                return envelopeStart(
                    R"("type":"RobotSimResponse","robotSimResponse":{"type":"ChargeStatus","chargeStatusResponse":{"isCharging":false,"batteryLevel":57}}})");
            }}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets the two payloads in the opposite order to the one expected in the text, so the result can't
// come from the order of assignment. The message type is GetPrints, which matches neither payload:
// what is written depends on which fields are set, not on the type.
TEST(ZorvClientMessageTest, EveryPayloadIsWrittenInDeclarationOrder) {
    auto m = base(ZorvClientMessageType::GetPrints);
    m.updatePrintsLastPrintedRequest = UpdatePrintsLastPrintedRequest{};
    m.firebaseMobileRequest = FirebaseMobileRequest{"t"};
    std::string text = m.toJson();
    EXPECT_LT(text.find("firebaseMobileRequest"), text.find("updatePrintsLastPrintedRequest"));
}

// With createdAt left out of the initialiser, the message stamps itself. The value can't be known
// in advance, so it is bracketed by clock readings on either side; the bounds are inclusive
// because two readings may be equal.
TEST(ZorvClientMessageTest, CreatedAtIsTheInstantOfConstruction) {
    Instant before = utility::getCurrentInstant();
    ZorvClientMessage m{.id = "a", .type = ZorvClientMessageType::GetRobots};
    Instant after = utility::getCurrentInstant();
    EXPECT_GE(m.createdAt, before);
    EXPECT_LE(m.createdAt, after);
    ZorvClientMessage copy = m;
    EXPECT_EQ(copy, m);
}

// Checks first that strict output survives a round trip, then that relaxed text gives an equal
// message. The relaxed text leaves most keys and strings unquoted, puts robotId after type, and
// adds unknown keys both in the envelope and inside the payload.
TEST(ZorvClientMessageTest, DecodesWhatItEncodesAndIgnoresUnknownKeys) {
    auto m = base(ZorvClientMessageType::DeleteRobotTask, "r-7");
    m.deleteRobotTaskRequest = DeleteRobotTaskRequest{"t-1"};
    EXPECT_EQ(jsonConfig.decode<ZorvClientMessage>(m.toJson()), m);
    auto lenient = jsonConfig.decode<ZorvClientMessage>(
        R"({id:m-1,createdAt:"2024-05-01T12:34:56Z",type:DeleteRobotTask,robotId:r-7,extra:{a:[1]},)"
        R"(deleteRobotTaskRequest:{robotTaskId:t-1,other:1}})");
    EXPECT_EQ(lenient, m);
}

struct InstantCase {
    friend void PrintTo(const InstantCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    Instant instant;
    const char* expected;
};

class InstantTextTest : public ::testing::TestWithParam<InstantCase> {};

// The fraction is written with 0, 3, 6 or 9 digits, whichever is the shortest that loses nothing.
// So 120 ms gives .120 and not .12, 123456 microseconds give .123456, and a whole second has no
// point at all.
TEST_P(InstantTextTest, CreatedAtUsesTheFewestGroupsOfThreeDigits) {
    ZorvClientMessage m{.id = "a", .createdAt = GetParam().instant, .type = ZorvClientMessageType::GetRobots};
    EXPECT_EQ(m.toJson(),
              std::string(R"({"id":"a","createdAt":")") + GetParam().expected + R"(","type":"GetRobots"})");
}

// Each row adds a finer duration to the same whole second. The last one needs an Instant that can
// hold single nanoseconds; a coarser clock type would break it.
INSTANTIATE_TEST_SUITE_P(
    Fractions, InstantTextTest,
    ::testing::Values(
        InstantCase{"WholeSecond", kTime, "2024-05-01T12:34:56Z"},
        InstantCase{"Milliseconds", kTime + std::chrono::milliseconds(120), "2024-05-01T12:34:56.120Z"},
        InstantCase{"Microseconds", kTime + std::chrono::microseconds(123456), "2024-05-01T12:34:56.123456Z"},
        InstantCase{"Nanoseconds", kTime + std::chrono::nanoseconds(123456789),
                    "2024-05-01T12:34:56.123456789Z"}),
    [](const auto& info) { return std::string(info.param.name); });

// Server messages that decode, each with what must hold of the result.
struct DecodeCase {
    friend void PrintTo(const DecodeCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    // A function and not a plain string because the RobotPayloadRoundTrip row has to encode a
    // message to get its text.
    std::function<std::string()> text;
    // Runs its own expectations on the decoded message. A fatal assertion inside it leaves only
    // this function, which is enough to guard the lines after it.
    std::function<void(const ZorvServerMessage&)> check;
};

class ZorvServerMessageDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// The message is declared before the assertion because the macro puts its statement in an inner
// scope. If decoding throws, the test stops there, so a row's check does not run on a message that
// failed to decode.
TEST_P(ZorvServerMessageDecodeTest, Decodes) {
    ZorvServerMessage message;
    ASSERT_NO_THROW(message = ZorvServerMessage::fromJson(GetParam().text()));
    GetParam().check(message);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ZorvServerMessageDecodeTest,
    ::testing::Values(
        DecodeCase{"MessagePayload",
                   [] { return envelopeStart(R"("type":"Message","message":{"title":"T","message":"X"}})"); },
                   [](const ZorvServerMessage& m) {
                       EXPECT_EQ(m.createdAt, kTime);
                       EXPECT_EQ(m.type, ZorvServerMessageType::Message);
                       // The extra parentheses keep the comma inside the braces from being read as
                       // a separator between macro arguments. Values with one member, such as
                       // Acknowledge{true}, don't need them.
                       EXPECT_EQ(m.message, (Message{"T", "X"}));
                   }},
        DecodeCase{"FailedReason", [] { return envelopeStart(R"("type":"Failed","failedResponse":"bad"})"); },
                   [](const ZorvServerMessage& m) { EXPECT_EQ(m.failedResponse, "bad"); }},
        DecodeCase{
            "EmptyLocations",
            [] { return envelopeStart(R"("type":"Locations","locationsResponse":{"locations":[]}})"); },
            [](const ZorvServerMessage& m) { EXPECT_EQ(m.locationsResponse, LocationsResponse{}); }},
        DecodeCase{"LocationsWithoutPayload", [] { return envelopeStart(R"("type":"Locations"})"); },
                   [](const ZorvServerMessage& m) { EXPECT_FALSE(m.locationsResponse); }},
        DecodeCase{"EmptyAcknowledgeIsTrue",
                   [] { return R"({"id":"a","type":"Acknowledge","acknowledge":{}})"; },
                   [](const ZorvServerMessage& m) { EXPECT_EQ(m.acknowledge, Acknowledge{true}); }},
        DecodeCase{"NullAcknowledgedIsTrue",
                   [] { return R"({"id":"a","type":"Acknowledge","acknowledge":{"acknowledged":null}})"; },
                   [](const ZorvServerMessage& m) { EXPECT_EQ(m.acknowledge, Acknowledge{true}); }},
        DecodeCase{"FalseAcknowledgedStaysFalse",
                   [] { return R"({"id":"a","type":"Acknowledge","acknowledge":{"acknowledged":false}})"; },
                   [](const ZorvServerMessage& m) { EXPECT_EQ(m.acknowledge, Acknowledge{false}); }},
        DecodeCase{
            "UnknownKeysAtEveryDepth",
            [] {
                // The unknown keys hold an array with an object inside it and a null, so skipping
                // has to cope with nested values. Since acknowledged itself is absent, it falls
                // back to true, as it does for an empty object and for an explicit null.
                return R"({"id":"a","robotId":"r","type":"Acknowledge","acknowledge":{"x":[1,{"y":2}]},"z":null})";
            },
            [](const ZorvServerMessage& m) { EXPECT_EQ(m.acknowledge, Acknowledge{true}); }},
        DecodeCase{"LenientUnquoted",
                   [] { return R"({id:a,type:Acknowledge,acknowledge:{acknowledged:"false"}})"; },
                   [](const ZorvServerMessage& m) {
                       EXPECT_EQ(m.id, "a");
                       // The flag arrives as the quoted text "false" and must be read as the
                       // boolean, not rejected and not replaced by the default of true.
                       EXPECT_EQ(m.acknowledge, Acknowledge{false});
                   }},
        DecodeCase{"PrintsWithoutAuth", [] { return R"({"id":"a","type":"Prints","prints":{"prints":[]}})"; },
                   [](const ZorvServerMessage& m) {
                       // Stops this check if the payload is missing, before the lines below
                       // dereference it.
                       ASSERT_TRUE(m.prints);
                       EXPECT_FALSE(m.prints->auth);
                       EXPECT_TRUE(m.prints->prints.empty());
                   }},
        DecodeCase{
            "SeveralPayloads",
            [] {
                return R"({"id":"a","type":"Message","message":{"title":"T","message":"X"},"acknowledge":{}})";
            },
            [](const ZorvServerMessage& m) {
                // The envelope's type doesn't choose which payload is read: a Message that also
                // carries an acknowledge object keeps both.
                EXPECT_TRUE(m.message);
                EXPECT_TRUE(m.acknowledge);
            }},
        DecodeCase{
            "RobotSimRequest",
            [] {
                return R"({"id":"a","type":"RobotSimRequest","robotSimRequest":{"type":"NavigateTo","location":"T1","q":1}})";
            },
            [](const ZorvServerMessage& m) {
                // The unknown key q is dropped, and the third member, for which the text has no
                // key, must equal an empty value.
                EXPECT_EQ(m.robotSimRequest, (RobotSimRequest{RobotSimRequestType::NavigateTo, "T1", {}}));
            }},
        DecodeCase{"RobotPayloadRoundTrip",
                   [] {
                       ZorvServerMessage m{
                           .id = "a", .createdAt = kTime, .type = ZorvServerMessageType::Robot};
                       // The check builds the robot anew and expects it to equal the decoded one,
                       // so getFakeRobot() has to return equal values on each call. The tasks are
                       // stamped and so come from the shared list instead.
                       m.robotResponse = RobotResponse{models::sample::getFakeRobot(), sampleTasks()};
                       return m.toJson();
                   },
                   [](const ZorvServerMessage& m) {
                       ASSERT_TRUE(m.robotResponse);
                       EXPECT_EQ(m.robotResponse->robot, models::sample::getFakeRobot());
                       EXPECT_EQ(m.robotResponse->robotTasks, sampleTasks());
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of text that must not decode. Plain literals are enough here, as no row has to build its
// text at run time.
struct FailureCase {
    friend void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    const char* text;
    // A fragment to be found in the exception's message, not the full message.
    const char* error;
};

class ZorvServerMessageFailureTest : public ::testing::TestWithParam<FailureCase> {};

// Uses try and catch because the message is examined as well as the exception's type. If decoding
// succeeds, FAIL() reports it and leaves the test; an exception of another type isn't caught here,
// and GoogleTest reports it as a failure.
TEST_P(ZorvServerMessageFailureTest, FailsWithTheLibrarysError) {
    try {
        ZorvServerMessage::fromJson(GetParam().text);
        FAIL() << "decoded";
    } catch (const utility::JsonDecodingException& error) {
        EXPECT_THAT(error.what(), HasSubstr(GetParam().error));
    }
}

// The wording depends on how many required fields are missing: without id and type it is "Fields
// [id, type] are required", without type alone "Field 'type' is required". Enum names are matched
// with regard to case, so "locations" fails where "Locations" would decode. A null is refused for
// id and for the prints list.
INSTANTIATE_TEST_SUITE_P(
    Replies, ZorvServerMessageFailureTest,
    ::testing::Values(
        FailureCase{"NoIdNoType", R"({"createdAt":"2024-05-01T12:34:56Z"})",
                    "Fields [id, type] are required for type with serial name "
                    "'com.velmora.userapp.shared.models.zorv.ZorvServerMessage', but they were missing"},
        FailureCase{"NoType", R"({"id":"a"})",
                    "Field 'type' is required for type with serial name "
                    "'com.velmora.userapp.shared.models.zorv.ZorvServerMessage'"},
        FailureCase{"NullId", R"({"id":null,"type":"Acknowledge"})", "null"},
        FailureCase{
            "TypeInOtherCase", R"({"id":"a","type":"locations"})",
            "com.velmora.userapp.shared.models.zorv.ZorvServerMessageType does not contain element with "
            "name 'locations'"},
        FailureCase{"TypeNoName", R"({"id":"a","type":"Nope"})", "does not contain element with name 'Nope'"},
        FailureCase{"CreatedAtNoInstant", R"({"id":"a","type":"Acknowledge","createdAt":"yesterday"})",
                    "Invalid ISO-8601 instant 'yesterday'"},
        FailureCase{"PrintsNull", R"({"id":"a","type":"Prints","prints":{"prints":null}})", "null"},
        FailureCase{"PayloadMissingRequired", R"({"id":"a","type":"Message","message":{"title":"T"}})",
                    "Field 'message' is required for type with serial name "
                    "'com.velmora.userapp.shared.models.zorv.Message'"},
        FailureCase{"SimRequestTypeInOtherCase",
                    R"({"id":"a","type":"RobotSimRequest","robotSimRequest":{"type":"navigateTo"}})",
                    "RobotSimRequestType does not contain element with name 'navigateTo'"},
        FailureCase{"TextAfterTheObject", R"({"id":"a","type":"Acknowledge"} x)", ""},
        FailureCase{"NotAnObject", R"(["id","type"])", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A null createdAt counts as absent, so the message takes the time of decoding, which must lie
// between the two clock readings. Encoding it again writes that time out, and the unset
// acknowledge payload leaves no key behind.
TEST(ZorvServerMessageTest, OnlyIdAndTypeTakesTheDecodingInstantAndReencodesThreeKeys) {
    Instant before = utility::getCurrentInstant();
    auto m = ZorvServerMessage::fromJson(R"({"id":"a","type":"Acknowledge","createdAt":null})");
    Instant after = utility::getCurrentInstant();
    EXPECT_GE(m.createdAt, before);
    EXPECT_LE(m.createdAt, after);
    EXPECT_FALSE(m.acknowledge);
    EXPECT_EQ(m.toJson(), R"({"id":"a","createdAt":")" + utility::formatIso8601(m.createdAt) +
                              R"(","type":"Acknowledge"})");
}

// The app's own stamps carry microseconds at most; a peer's nine digits pass through unchanged.
TEST(ZorvEnvelopeInstantTest, OwnStampsHaveAtMostSixFractionDigitsAndPeersKeepTheirNine) {
    // Each pass takes a fresh stamp from the clock, so the loop samples whatever fraction lengths
    // turn up.
    for (int i = 0; i < 100; ++i) {
        std::string json = ZorvClientMessage{.id = "a", .type = ZorvClientMessageType::GetRobots}.toJson();
        // Skips 12 characters from the start of createdAt: the nine letters of the key, its
        // closing quote, the colon and the quote that opens the value. The next line cuts the rest
        // off at the closing quote.
        std::string stamp = json.substr(json.find("createdAt") + 12);
        stamp = stamp.substr(0, stamp.find('"'));
        auto point = stamp.find('.');
        // Subtracts the part before the point, the point itself and the final Z. For
        // 2024-05-01T12:34:56.123456Z the size is 27 and the point is at index 19, so 27 - 19 - 2
        // = 6 digits. Without a point the count is 0.
        std::size_t digits = point == std::string::npos ? 0 : stamp.size() - point - 2;
        ASSERT_TRUE(digits == 0 || digits == 3 || digits == 6) << json;
    }
    auto m = ZorvServerMessage::fromJson(
        R"({"id":"a","type":"Acknowledge","createdAt":"2024-05-01T12:34:56.123456789Z"})");
    EXPECT_EQ(m.toJson(), R"({"id":"a","createdAt":"2024-05-01T12:34:56.123456789Z","type":"Acknowledge"})");
}

// Expecting the account id as well proves that the credentials are part of the text form, so the
// secret is absent because it is held back and not because the whole record was left out.
TEST(ZorvServerMessageTest, TextFormNeverShowsTheRecordingSecret) {
    ZorvServerMessage m{.id = "a", .type = ZorvServerMessageType::Prints};
    m.prints = Prints{models::TwAuth{"AC1", "SK1", "very-secret"}, {}};
    std::string text = utility::toText(m);
    EXPECT_THAT(text, HasSubstr("ZorvServerMessage(id=a"));
    EXPECT_THAT(text, HasSubstr("twAccountSid=AC1"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("very-secret")));
}

TEST(ChargeStatusResponseTest, MissingBatteryLevelFails) {
    EXPECT_THROW(jsonConfig.decode<ChargeStatusResponse>(R"({"isCharging":true})"),
                 utility::JsonDecodingException);
    // The level is present this time but too large: 3000000000 is above 2147483647, the highest
    // signed 32-bit value. It must raise a decoding error and not wrap round to another number.
    EXPECT_THROW(jsonConfig.decode<ChargeStatusResponse>(R"({"isCharging":true,"batteryLevel":3000000000})"),
                 utility::JsonDecodingException);
}

// Unset members leave no key, and decoding the shorter text gives back an equal record. A
// ChargeStatus response without its charge data is accepted as well, so code that reads one can't
// assume the data is there just because the type says so.
TEST(RobotSimRecordTest, EncodeOnlyWhatIsSet) {
    RobotSimRequest onlyType{RobotSimRequestType::GetRoutes};
    EXPECT_EQ(onlyType.toJson(), R"({"type":"GetRoutes"})");
    EXPECT_EQ(jsonConfig.decode<RobotSimRequest>(onlyType.toJson()), onlyType);
    EXPECT_EQ((RobotSimRequest{RobotSimRequestType::NavigateTo, "T1"}).toJson(),
              R"({"type":"NavigateTo","location":"T1"})");
    RobotSimResponse arrived{RobotSimResponseType::ArrivedAtDestination};
    EXPECT_EQ(jsonConfig.encode(arrived), R"({"type":"ArrivedAtDestination"})");
    RobotSimResponse chargeWithout{RobotSimResponseType::ChargeStatus};
    EXPECT_EQ(jsonConfig.decode<RobotSimResponse>(jsonConfig.encode(chargeWithout)), chargeWithout);
}

// Joins the names of an enum's constants with commas, in the order enumValues gives them. For
// ZorvClientType the text grows from Unknown to Unknown,Robot and so on.
template <class E>
std::string names() {
    std::string joined;
    // The parentheses around the conditional are needed because + binds tighter than ?:. Without
    // them the first name would be lost, as the empty branch would then stand for the whole
    // expression.
    for (E value : utility::enumValues<E>())
        joined += (joined.empty() ? "" : ",") + std::string(utility::enumName(value));
    return joined;
}

// Fixes both the spelling and the order of the constants, so adding, renaming or moving one means
// changing the matching list here.
TEST(ZorvEnumsTest, ConstantsInDeclarationOrder) {
    EXPECT_EQ(
        names<ZorvClientMessageType>(),
        "Failed,FirebaseMobile,GetLocations,GetRoutes,RunRobotAction,GetRobots,GetRobot,DeleteRobotTask,"
        "GetPendingTasks,DeletePendingTask,RobotSimResponse,StartNextTask,ResetTempDefaultLocation,"
        "AcknowledgePendingTask,GetPrints,UpdatePrintsLastPrinted");
    EXPECT_EQ(
        names<ZorvServerMessageType>(),
        "Failed,Acknowledge,RunRobotActionResponse,Locations,Routes,Robots,Robot,PendingTasks,ContactHelp,"
        "RobotState,RobotSimRequest,Message,Prints");
    EXPECT_EQ(names<ZorvClientConnectionStatusEnum>(), "DISCONNECTED,CONNECTING,CONNECTED");
    EXPECT_EQ(names<ZorvClientType>(), "Unknown,Robot,User,Sim");
    EXPECT_EQ(names<RobotSimRequestType>(), "CancelNavigation,NavigateTo,GetLocations,GetRoutes");
    EXPECT_EQ(names<RobotSimResponseType>(), "ChargeStatus,ArrivedAtDestination,Locations,Routes");
}

}  // namespace
}  // namespace tallyvane::robotlink
