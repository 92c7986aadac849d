/*
 * Drives a FirebaseAnalyticsTracker with a recording double, or with the local recorder, in place
 * of the analytics service, and checks what comes out the other end. Values go in as
 * AnalyticsParameter, are converted to the client's kinds, and reach the client as a name plus
 * parameters. One table of cases covers the conversion by itself and another covers the way from
 * route text to a screen_view event. The last test sends the app's events through the tracker into
 * a real file and reads them back.
 */
#include "core/analytics/FirebaseAnalyticsTracker.h"
#include "core/analytics/LocalAnalyticsRecorder.h"
#include "core/logging/JsonLinesFile.h"
#include "core/views/Routes.h"
#include "tests/fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

namespace tallyvane::analytics {
namespace {

// Stands in for the service by keeping a copy of every call in arrival order, so a test can check
// both what was sent and that nothing was sent.
struct RecordingClient : IAnalyticsClient {
    struct Event {
        std::string name;
        AnalyticsClientParameters parameters;
    };
    void logEvent(const std::string& name, const AnalyticsClientParameters& parameters) override {
        events.push_back({name, parameters});
    }
    std::vector<Event> events;
};

// Has no stream operator, which makes it the type AnalyticsParameter has to refuse at compile
// time.
struct Unprintable {};
struct Printable {
    int x;
};
// Sits in the same namespace as Printable so that argument-dependent lookup finds it from inside
// AnalyticsParameter, whose fallback for other types is their streamed text.
std::ostream& operator<<(std::ostream& out, const Printable& p) {
    return out << "Printable(x=" << p.x << ")";
}

struct ConversionCase {
    const char* name;
    AnalyticsParameter value;
    // nullopt means the value has nothing to send, which differs from sending an empty text or a
    // zero.
    std::optional<AnalyticsClientValue> expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const ConversionCase& c, std::ostream* out) {
    *out << c.name;
}

// Each row builds its parameter by implicit conversion from a plain value, as callers do. Integers
// widen to 64 bits, and 1 << 40 would be lost if they passed through 32. Booleans become the
// integers 1 and 0, and an optional that holds true gives 1 as well. 0.25f and 2.5 are exact in
// binary, so comparing them with == is sound.
const ConversionCase kConversions[] = {
    {"Absent", std::optional<int>(), std::nullopt},
    {"Nullopt", std::nullopt, std::nullopt},
    {"Text", std::string("hello"), AnalyticsClientValue(std::string("hello"))},
    {"TextLiteral", "hi", AnalyticsClientValue(std::string("hi"))},
    {"Int32", std::int32_t{-7}, AnalyticsClientValue(std::int64_t{-7})},
    {"Int64", std::int64_t{1} << 40, AnalyticsClientValue(std::int64_t{1} << 40)},
    {"Double", 2.5, AnalyticsClientValue(2.5)},
    {"Float", 0.25f, AnalyticsClientValue(0.25)},
    {"True", true, AnalyticsClientValue(std::int64_t{1})},
    {"False", false, AnalyticsClientValue(std::int64_t{0})},
    {"PresentOptional", std::optional<bool>(true), AnalyticsClientValue(std::int64_t{1})},
    {"OtherValueByItsText", Printable{3}, AnalyticsClientValue(std::string("Printable(x=3)"))},
};

class AnalyticsParameterTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(AnalyticsParameterTest, IsSentAsTheServiceKind) {
    // Both sides are optionals, so the same comparison covers the rows that expect no value.
    EXPECT_EQ(GetParam().value.converted(), GetParam().expected);
}

// The case name becomes part of the test name, so names in the table must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Values, AnalyticsParameterTest, ::testing::ValuesIn(kConversions),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks that the constructor drops out of overload resolution for such a type. A constructor that
// accepted it and failed in its body would still count as constructible here.
static_assert(!std::is_constructible_v<AnalyticsParameter, Unprintable>);

TEST(FirebaseAnalyticsTrackerTest, BlankNamesLogNothing) {
    RecordingClient client;
    FirebaseAnalyticsTracker tracker(client);
    // A valid parameter is passed along, so it is the blank name alone that suppresses the event.
    // The second call shows that spaces and tabs count as blank too.
    tracker.logEvent("", TrackerParameters{{"a", 1}});
    tracker.logEvent("  \t", TrackerParameters{{"a", 1}});
    EXPECT_TRUE(client.events.empty());
}

TEST(FirebaseAnalyticsTrackerTest, AbsentValuesAreLeftOutAndTheRestSentInKeyOrder) {
    RecordingClient client;
    FirebaseAnalyticsTracker tracker(client);
    // The pairs are given as b, c, a. The absent b disappears without a placeholder, and 1.5f
    // arrives as the double 1.5, leaving a = "x" and c = 1.5.
    tracker.logEvent("e", TrackerParameters{{"b", std::optional<std::string>()}, {"c", 1.5f}, {"a", "x"}});
    // A fatal assertion, because the next check indexes events[0] and would read past the end of
    // an empty list.
    ASSERT_EQ(client.events.size(), 1u);
    const AnalyticsClientParameters expected{{"a", std::string("x")}, {"c", 1.5}};
    EXPECT_EQ(client.events[0].parameters, expected);
}

TEST(FirebaseAnalyticsTrackerTest, ALaterPairReplacesAnEarlierOne) {
    RecordingClient client;
    FirebaseAnalyticsTracker tracker(client);
    // A vector carries both pairs for k in the order written. The value 3 overwrites 1, so k
    // appears once, next to j = 2.
    tracker.logEvent("e",
                     std::vector<std::pair<std::string, AnalyticsParameter>>{{"k", 1}, {"j", 2}, {"k", 3}});
    ASSERT_EQ(client.events.size(), 1u);
    const AnalyticsClientParameters expected{{"j", std::int64_t{2}}, {"k", std::int64_t{3}}};
    EXPECT_EQ(client.events[0].parameters, expected);
}

TEST(FirebaseAnalyticsTrackerTest, SeamEventsArriveConvertedWithSuccessAsInteger) {
    RecordingClient client;
    FirebaseAnalyticsTracker tracker(client);
    // Calling through the interface takes the path the remote code uses, with
    // remote::AnalyticsParameters instead of TrackerParameters. The result must match the direct
    // path, so success = true turns into the integer 1.
    remote::IAnalyticsEventSink& sink = tracker;
    sink.logEvent("grpc_response",
                  {{"method", "authGrpc.ValidateAccessCode"}, {"code", "OK"}, {"success", true}});
    ASSERT_EQ(client.events.size(), 1u);
    const AnalyticsClientParameters expected{{"code", std::string("OK")},
                                             {"method", std::string("authGrpc.ValidateAccessCode")},
                                             {"success", std::int64_t{1}}};
    EXPECT_EQ(client.events[0].parameters, expected);
}

struct ScreenCase {
    const char* name;
    std::string routeText;
    // nullopt marks a route that must produce no event at all.
    std::optional<std::string> screen;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

// The expected name is what follows the last dot, without a path or query argument:
// "…pendingTask.PendingTaskView/{pendingTaskId}" gives "PendingTaskView". A route without a
// package stays whole, while "com.velmora." leaves nothing after its last dot and so sends no
// event.
const ScreenCase kScreens[] = {
    {"PlainRoute", "com.velmora.userapp.views.menu.settings.SettingsView", "SettingsView"},
    {"RequiredArgument",
     "com.velmora.userapp.views.home.pendingTasks.pendingTask.PendingTaskView/{pendingTaskId}",
     "PendingTaskView"},
    {"OptionalArgument",
     "com.velmora.userapp.views.home.quickActions.QuickActionsView?pendingTaskId={pendingTaskId}",
     "QuickActionsView"},
    {"NoPackage", "AboutView", "AboutView"},
    {"BlankNameSendsNothing", "com.velmora.", std::nullopt},
    {"EmptySendsNothing", "", std::nullopt},
};

class ScreenViewTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenViewTest, SendsTheRoutesSimpleNameAsBothParameters) {
    RecordingClient client;
    FirebaseAnalyticsTracker tracker(client);
    // Joins the two steps under test: the route text is cut down to a name, and the tracker then
    // decides whether that name is worth an event.
    tracker.logScreenView(views::screenNameOfRoute(GetParam().routeText));
    if (!GetParam().screen) {
        EXPECT_TRUE(client.events.empty());
        return;
    }
    ASSERT_EQ(client.events.size(), 1u);
    EXPECT_EQ(client.events[0].name, "screen_view");
    const AnalyticsClientParameters expected{{"screen_class", *GetParam().screen},
                                             {"screen_name", *GetParam().screen}};
    EXPECT_EQ(client.events[0].parameters, expected);
}

INSTANTIATE_TEST_SUITE_P(Routes, ScreenViewTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocalAnalyticsRecorderTest, TheFiveEventsAreRecordedLocally) {
    // Declared before the recorder that writes into it, so it is destroyed after the recorder.
    fixtures::TempFolder folder;
    LocalAnalyticsRecorder recorder(folder.path());
    FirebaseAnalyticsTracker tracker(recorder);
    tracker.logScreenView("SettingsView");
    tracker.logEvent("grpc_response",
                     TrackerParameters{{"method", "printGrpc.getPrints"}, {"code", "OK"}, {"success", true}});
    tracker.logEvent("settings_config_added", TrackerParameters{{"mode", "access_code"}});
    tracker.logEvent("settings_qr_tapped", TrackerParameters{});
    tracker.logEvent("settings_qr_scanned", TrackerParameters{});

    // The recorder is still alive at this point, so the events must be readable from the file
    // without closing it first.
    const auto records = logging::JsonLinesFile::readAll(folder / LocalAnalyticsRecorder::kFileName);
    std::vector<std::string> lines;
    for (const auto& record : records) {
        // Copies the two fields that are the same on every run and leaves out the rest of the
        // record. The object keeps insertion order, which fixes name before params in the
        // serialized text.
        const boost::json::object withoutTime{{"name", record.at("name")}, {"params", record.at("params")}};
        lines.push_back(boost::json::serialize(withoutTime));
    }
    // Comparing the whole list also checks the number and order of records. An event without
    // parameters still has an empty params object, and success is written as 1, not true.
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            R"({"name":"screen_view","params":{"screen_class":"SettingsView","screen_name":"SettingsView"}})",
            R"({"name":"grpc_response","params":{"code":"OK","method":"printGrpc.getPrints","success":1}})",
            R"({"name":"settings_config_added","params":{"mode":"access_code"}})",
            R"({"name":"settings_qr_tapped","params":{}})",
            R"({"name":"settings_qr_scanned","params":{}})",
        }));
}

}  // namespace
}  // namespace tallyvane::analytics
