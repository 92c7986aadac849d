/*
 * Drives the camera, notification and local-network permission flows on an io_context that the
 * tests poll by hand, then compares the log lines, callbacks and open alert with what is expected.
 * A request is a bool emitted on the harness's stream; the flow runs its query and either reports
 * the grant or raises its denied dialog. Parameterised rows cover what the three flows share, and
 * single tests cover pausing, late answers and failing queries. A flow has to be resumed and the
 * context settled before an event is sent, or the event is lost.
 */
#include "core/views/permissions/PermissionFlow.h"

#include "core/platform/ReorderHapticFeedback.h"
#include "core/views/permissions/PermissionFlows.h"
#include "tests/fixtures/FakePermissions.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyvane::views::permissions {
namespace {

using platform::NotificationAuthorizationStatus;
using Strings = std::vector<std::string>;

// Picks both the config in FlowHarness::config() and the alert type in forAlertOf(), so a new
// value needs a case in each switch.
enum class Flow { Camera, Notification, LocalNetwork };

// Everything one flow needs on a test-driven main executor, whatever its kind: the status it answers
// (Authorized: granted; anything else or nothing: denied), its request stream, and what it called and logged.
class FlowHarness {
public:
    explicit FlowHarness(Flow flow) : m_flow(flow) {}

    // Alert appears only in the return type, so callers must name it. The flow gets an executor, a
    // stream and callbacks that belong to this harness; the tests therefore declare the harness
    // before the flow, which makes the flow go first at scope end.
    template <typename Alert>
    std::unique_ptr<PermissionFlow<Alert>> make(PermissionFlowConfig config) {
        // Each callback appends one word to the same list, so a test can check the order between
        // callbacks as well as their number, as in {"dismiss", "settings"}.
        PermissionCallbacks callbacks{
            .onDismiss = [this] { calls.push_back("dismiss"); },
            .onPermissionDenied = [this] { calls.push_back("denied"); },
            .onPermissionGranted = [this] { calls.push_back("granted"); },
            .openAppSettings = [this] { calls.push_back("settings"); },
        };
        return std::make_unique<PermissionFlow<Alert>>(io.get_executor(), requests, std::move(config),
                                                       std::move(callbacks));
    }

    // Builds a fresh config at each call. The answer is looked up when the query runs, not here,
    // so a setStatus() made after the flow exists still decides the next request.
    PermissionFlowConfig config() {
        switch (m_flow) {
            case Flow::Camera:
                return cameraPermissionFlow(camera);
            case Flow::Notification:
                return notificationPermissionFlow(notifications);
            case Flow::LocalNetwork:
                // This flow has no fake of its own and borrows the notification status. An empty
                // status compares unequal to Authorized, so it answers false just as Denied does.
                return localNetworkPermissionFlow([this]() -> utility::Awaitable<bool> {
                    co_return notifications.status == NotificationAuthorizationStatus::Authorized;
                });
        }
        // Reached only if m_flow holds none of the three enumerators; each case above returns.
        return {};
    }

    // Sets both fakes at once so that callers need not know which flow is under test. With
    // std::nullopt the comparison is false, and the camera counts as refused.
    void setStatus(std::optional<NotificationAuthorizationStatus> status) {
        notifications.status = status;
        camera.granted = status == NotificationAuthorizationStatus::Authorized;
    }

    // Emits one request and polls before it returns, so the caller can check the outcome on the
    // next line.
    void send(bool event) {
        events.launch(requests.emit(event));
        settle();
    }
    // Once a poll has run out of work the io_context counts as stopped, and later polls would
    // return at once without restart(). poll() runs only what is ready and never blocks, so a
    // query still waiting for its answer stays suspended instead of hanging the test.
    void settle() {
        io.restart();
        io.poll();
    }
    Strings infoLines() const { return log.messages(utility::LogLevel::INFO); }

    // Declared first and so destroyed last: the scope below is built on its executor.
    boost::asio::io_context io;
    utility::EventStream<bool> requests;
    utility::CoroutineScope events{io.get_executor(), "test events"};
    fixtures::FakeCameraPermission camera;
    fixtures::FakeNotificationPermission notifications;
    testing::RecordingLogSink log;
    // Callback words in call order, over the whole life of the harness; tests that check a later
    // step clear it first.
    Strings calls;

private:
    Flow m_flow;
};

// One request and its expected outcome. The status is what the query would find when the event
// arrives, even in rows where no query should run.
struct RequestCase {
    std::string name;
    std::optional<NotificationAuthorizationStatus> status;
    bool event;
    // When true, check() first raises the dialog with a refused request, then sends the row's own
    // event.
    bool dialogAlreadyUp;
    // Only the INFO lines that the row's own event adds, in order; those from raising the dialog
    // beforehand are left out.
    Strings lines;
    Strings calls;
    // True expects the flow's denied alert, false expects NONE.
    bool dialogAfter;
};

struct FlowRequestCase {
    Flow flow;
    RequestCase row;
};

// GoogleTest finds this by argument-dependent lookup; without it, a failing row would be printed
// as raw bytes.
void PrintTo(const FlowRequestCase& c, std::ostream* out) {
    *out << c.row.name;
}

// Calls `run.template operator()<Alert>()` with the alert type of `flow`'s dialog.
template <typename Run>
void forAlertOf(Flow flow, Run run) {
    // Turns the run-time flow into a compile-time alert type. The type cannot be deduced from an
    // argument, hence the explicit operator() call, and the template keyword is needed because Run
    // is itself a template parameter.
    switch (flow) {
        case Flow::Camera:
            run.template operator()<CameraPermissionActiveAlert>();
            break;
        case Flow::Notification:
            run.template operator()<NotificationPermissionActiveAlert>();
            break;
        case Flow::LocalNetwork:
            run.template operator()<LocalNetworkPermissionActiveAlert>();
            break;
    }
}

class PermissionFlowTest : public ::testing::TestWithParam<FlowRequestCase> {
protected:
    // Runs one row in three stages: resume, raise the dialog if the row wants it up, then send the
    // row's event and compare only what that event changed.
    template <typename Alert>
    void check() {
        const RequestCase& row = GetParam().row;
        FlowHarness harness(GetParam().flow);
        auto flow = harness.make<Alert>(harness.config());
        // The flow must be listening before the first send, so the resume is settled on its own.
        flow->onResume();
        harness.settle();
        if (row.dialogAlreadyUp) {
            // An empty status is refused by all three flows, which makes it a common way to raise
            // the dialog.
            harness.setStatus(std::nullopt);
            harness.send(true);
            ASSERT_EQ(flow->activeAlert().value(), DeniedAlert<Alert>::value);
        }
        // Taken after the setup, so its lines are not charged to the row. With the local-network
        // dialog already up, the refusal has logged its request line and its denied line; those
        // two are skipped and the row expects none after them.
        const auto before = harness.infoLines().size();
        // Set only now, after the dialog is up. In the dropped-event rows the status would grant,
        // so a request that got through would show as a "granted" call.
        harness.setStatus(row.status);
        harness.send(row.event);

        const Strings all = harness.infoLines();
        EXPECT_EQ(Strings(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), row.lines);
        EXPECT_EQ(harness.calls, row.calls);
        EXPECT_EQ(flow->activeAlert().value(), row.dialogAfter ? DeniedAlert<Alert>::value : Alert::NONE);
    }
};

// The lambda's template parameter receives the alert type chosen by forAlertOf(), which
// instantiates check() for that flow.
TEST_P(PermissionFlowTest, RequestGivesLogCallbackAndAlert) {
    forAlertOf(GetParam().flow, [this]<typename Alert>() { check<Alert>(); });
}

std::string rowName(const ::testing::TestParamInfo<FlowRequestCase>& info) {
    return info.param.row.name;
}

constexpr auto kAuthorized = NotificationAuthorizationStatus::Authorized;

// For the camera a false event is no request: nothing is logged or called although the status
// would grant. A refusal calls no callback either; it shows only as a log line and the dialog.
INSTANTIATE_TEST_SUITE_P(
    Camera, PermissionFlowTest,
    ::testing::Values(
        FlowRequestCase{
            Flow::Camera,
            {"Granted", kAuthorized, true, false, {"Camera already granted"}, {"granted"}, false}},
        FlowRequestCase{Flow::Camera,
                        {"Denied",
                         NotificationAuthorizationStatus::Denied,
                         true,
                         false,
                         {"Camera denied by user"},
                         {},
                         true}},
        FlowRequestCase{Flow::Camera, {"FalseEventAsksNothing", kAuthorized, false, false, {}, {}, false}},
        FlowRequestCase{Flow::Camera,
                        {"EventWhileDialogIsUpIsDropped", kAuthorized, true, true, {}, {}, true}}),
    rowName);

// Authorized alone counts as granted. Provisional, Denied and no answer end alike, with the denied
// line and the dialog.
INSTANTIATE_TEST_SUITE_P(
    Notification, PermissionFlowTest,
    ::testing::Values(
        FlowRequestCase{
            Flow::Notification,
            {"Authorized", kAuthorized, true, false, {"Notification already granted"}, {"granted"}, false}},
        FlowRequestCase{Flow::Notification,
                        {"NoAnswer", std::nullopt, true, false, {"Notification denied by user"}, {}, true}},
        FlowRequestCase{Flow::Notification,
                        {"Denied",
                         NotificationAuthorizationStatus::Denied,
                         true,
                         false,
                         {"Notification denied by user"},
                         {},
                         true}},
        FlowRequestCase{Flow::Notification,
                        {"ProvisionalIsNotGranted",
                         NotificationAuthorizationStatus::Provisional,
                         true,
                         false,
                         {"Notification denied by user"},
                         {},
                         true}},
        FlowRequestCase{Flow::Notification,
                        {"FalseEventAsksNothing", kAuthorized, false, false, {}, {}, false}},
        FlowRequestCase{Flow::Notification,
                        {"EventWhileDialogIsUpIsDropped", kAuthorized, true, true, {}, {}, true}}),
    rowName);

// Unlike the other two flows, this one also asks on a false event, and it logs a line before the
// query as well as one after it. An event dropped because of the dialog leaves not even the first
// line.
INSTANTIATE_TEST_SUITE_P(
    LocalNetwork, PermissionFlowTest,
    ::testing::Values(
        FlowRequestCase{Flow::LocalNetwork,
                        {"Granted",
                         kAuthorized,
                         true,
                         false,
                         {"Requesting local network permission", "Local network permission has been granted"},
                         {"granted"},
                         false}},
        FlowRequestCase{Flow::LocalNetwork,
                        {"FalseEventAsksToo",
                         kAuthorized,
                         false,
                         false,
                         {"Requesting local network permission", "Local network permission has been granted"},
                         {"granted"},
                         false}},
        FlowRequestCase{Flow::LocalNetwork,
                        {"Denied",
                         std::nullopt,
                         true,
                         false,
                         {"Requesting local network permission", "Local network permission has been denied"},
                         {},
                         true}},
        FlowRequestCase{Flow::LocalNetwork,
                        {"EventWhileDialogIsUpIsDropped", kAuthorized, true, true, {}, {}, true}}),
    rowName);

enum class DialogAction { OpenAppSettings, Cancel, Dismiss };

// One way to answer the open dialog, with the callbacks it must trigger in exactly this order.
struct DialogCase {
    std::string name;
    DialogAction action;
    Strings calls;
};

void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

class PermissionDialogTest : public ::testing::TestWithParam<DialogCase> {};

// Each answer must close the dialog and report "dismiss" before its own callback. The test then
// checks that a closed dialog ignores a further answer and that the flow takes requests again.
TEST_P(PermissionDialogTest, ClosesTheDialogFirst) {
    FlowHarness harness(Flow::Camera);
    auto flow = harness.make<CameraPermissionActiveAlert>(harness.config());
    flow->onResume();
    harness.settle();
    harness.setStatus(NotificationAuthorizationStatus::Denied);
    harness.send(true);
    ASSERT_EQ(flow->activeAlert().value(), CameraPermissionActiveAlert::CAMERA_DENIED);

    switch (GetParam().action) {
        case DialogAction::OpenAppSettings:
            flow->openAppSettings();
            break;
        case DialogAction::Cancel:
            flow->cancel();
            break;
        case DialogAction::Dismiss:
            flow->dismiss();
            break;
    }
    EXPECT_EQ(harness.calls, GetParam().calls);
    EXPECT_EQ(flow->activeAlert().value(), CameraPermissionActiveAlert::NONE);

    // Empties the list so that the second cancel() is judged alone; the first answer has already
    // closed the dialog.
    harness.calls.clear();
    flow->cancel();
    EXPECT_TRUE(harness.calls.empty()) << "no dialog, nothing to close";
    // The status is still Denied, so the dialog returning proves that the query ran again and that
    // events are no longer dropped.
    harness.send(true);
    EXPECT_EQ(flow->activeAlert().value(), CameraPermissionActiveAlert::CAMERA_DENIED)
        << "the next request asks again";
}

INSTANTIATE_TEST_SUITE_P(
    Actions, PermissionDialogTest,
    ::testing::Values(DialogCase{"OpenAppSettings", DialogAction::OpenAppSettings, {"dismiss", "settings"}},
                      DialogCase{"Cancel", DialogAction::Cancel, {"dismiss", "denied"}},
                      DialogCase{"DismissRequest", DialogAction::Dismiss, {"dismiss"}}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return info.param.name; });

// Where the platform has no settings page for the permission: the dialog still shows on a refusal, with the
// text that says what to do instead, and its settings answer only closes it.
struct WithoutPageCase {
    std::string name;
    Flow flow;
    // Key of the text that replaces the usual denied text when there is no settings page.
    std::string textKey;
};

void PrintTo(const WithoutPageCase& c, std::ostream* out) {
    *out << c.name;
}

class PermissionWithoutSettingsPageTest : public ::testing::TestWithParam<WithoutPageCase> {
protected:
    // Checks the changed config first, then a flow built from it: the dialog must still open on a
    // refusal, but its settings answer must not reach the openAppSettings callback.
    template <typename Alert>
    void check() {
        FlowHarness harness(GetParam().flow);
        const PermissionFlowConfig config = withoutSettingsPage(harness.config());
        EXPECT_FALSE(config.offersSettings);
        // Stops the test here on null, because the next line dereferences the pointer.
        ASSERT_NE(config.deniedText, nullptr);
        EXPECT_EQ(config.deniedText->key, GetParam().textKey);
        // config() builds a new value, so this shows that the plain builder still offers settings
        // and that only the wrapped config differs.
        EXPECT_TRUE(harness.config().offersSettings) << "the flow as built offers its settings page";

        auto flow = harness.make<Alert>(config);
        flow->onResume();
        harness.settle();
        harness.setStatus(NotificationAuthorizationStatus::Denied);
        harness.send(true);
        ASSERT_EQ(flow->activeAlert().value(), DeniedAlert<Alert>::value);
        flow->openAppSettings();
        EXPECT_EQ(harness.calls, Strings{"dismiss"}) << "nothing to open: the answer only closes the dialog";
        // Alert{} is the enumerator with value 0, which is NONE for all three alert types;
        // OrdinalsAndOrder pins that.
        EXPECT_EQ(flow->activeAlert().value(), Alert{});
    }
};

TEST_P(PermissionWithoutSettingsPageTest, TheDialogSaysWhatToDoAndOpensNothing) {
    forAlertOf(GetParam().flow, [this]<typename Alert>() { check<Alert>(); });
}

INSTANTIATE_TEST_SUITE_P(
    Flows, PermissionWithoutSettingsPageTest,
    ::testing::Values(WithoutPageCase{"Camera", Flow::Camera, "camera_access_refused_desc"},
                      WithoutPageCase{"Notification", Flow::Notification,
                                      "notification_service_missing_desc"},
                      WithoutPageCase{"LocalNetwork", Flow::LocalNetwork, "local_network_blocked_desc"}),
    [](const ::testing::TestParamInfo<WithoutPageCase>& info) { return info.param.name; });

// Sends the same event before the first resume, while paused and after a second resume. Only the
// last may reach the query, and the earlier two must not be kept for later.
TEST(PermissionFlowLifecycleTest, EventsWhileNotResumedAreLost) {
    FlowHarness harness(Flow::Notification);
    auto flow = harness.make<NotificationPermissionActiveAlert>(harness.config());
    harness.send(true);
    EXPECT_EQ(harness.notifications.asked(), 0) << "never resumed";

    flow->onResume();
    harness.settle();
    flow->onPause();
    // Lets the pause take effect before the next event is sent.
    harness.settle();
    harness.send(true);
    EXPECT_EQ(harness.notifications.asked(), 0) << "paused";
    EXPECT_TRUE(harness.calls.empty());

    flow->onResume();
    harness.settle();
    harness.send(true);
    // A single "granted" for three events sent: the two lost ones are not replayed on resume.
    EXPECT_EQ(harness.calls, Strings{"granted"});
}

// A local-network answer the test gives when it chooses.
class HeldAnswer {
public:
    // The returned function captures this object, so the HeldAnswer must outlive the flow and any
    // query still waiting; the tests declare it before the flow.
    std::function<utility::Awaitable<bool>()> query() {
        return [this]() -> utility::Awaitable<bool> {
            // Counted before the wait, so a test can see that a query has started while its answer
            // is still open.
            ++asked;
            // The value starts empty, and the predicate lets only a filled one through. That is
            // why the result can be dereferenced below without a check.
            auto given = m_answer.first([](const std::optional<bool>& answer) { return answer.has_value(); });
            const std::optional<bool> answer = co_await std::move(given);
            co_return *answer;
        };
    }
    // Queries that wait on the value resume when the context is next polled, so a settle() has to
    // follow.
    void give(bool granted) { m_answer.setValue(granted); }
    int asked = 0;

private:
    utility::ObservableValue<std::optional<bool>> m_answer;
};

// Two requests sent before any answer start two queries, since no dialog is up to block the
// second. One give() then releases both, and each reports its own grant.
TEST(LocalNetworkPermissionTest, EveryWaitingRequestGetsTheAnswer) {
    FlowHarness harness(Flow::LocalNetwork);
    HeldAnswer answer;
    auto flow = harness.make<LocalNetworkPermissionActiveAlert>(localNetworkPermissionFlow(answer.query()));
    flow->onResume();
    harness.settle();
    harness.send(true);
    harness.send(true);
    EXPECT_EQ(answer.asked, 2);
    EXPECT_TRUE(harness.calls.empty());

    answer.give(true);
    harness.settle();
    EXPECT_EQ(harness.calls, (Strings{"granted", "granted"}));
}

TEST(LocalNetworkPermissionTest, AGrantWhileTheDialogIsUpReachesItsRequestAndTheDialogStays) {
    FlowHarness harness(Flow::LocalNetwork);
    HeldAnswer held;
    // Kept in a named variable on purpose: a lambda coroutine reads its captures from the function
    // object, not from its own frame, so a temporary would be gone while the query is still
    // suspended.
    auto heldQuery = held.query();
    int asked = 0;
    // The first request waits for the test; the second is refused at once.
    auto flow = harness.make<LocalNetworkPermissionActiveAlert>(
        localNetworkPermissionFlow([&]() -> utility::Awaitable<bool> {
            // The first call sees 0 and waits for the test; the second sees 1 and falls through to
            // the refusal, which raises the dialog.
            if (asked++ == 0) {
                auto waiting = heldQuery();
                co_return co_await std::move(waiting);
            }
            co_return false;
        }));
    flow->onResume();
    harness.settle();
    harness.send(true);
    harness.send(true);
    ASSERT_EQ(flow->activeAlert().value(), LocalNetworkPermissionActiveAlert::LOCAL_NETWORK_DENIED);

    // The late grant belongs to the first request. It reaches the callback but must not close the
    // dialog, which the second request opened.
    held.give(true);
    harness.settle();
    EXPECT_EQ(harness.calls, Strings{"granted"});
    EXPECT_EQ(flow->activeAlert().value(), LocalNetworkPermissionActiveAlert::LOCAL_NETWORK_DENIED);
}

// Without an argument the builder supplies its own query, which grants here within one settle,
// even for a false event.
TEST(LocalNetworkPermissionTest, TheAnswerOfThisPlatformIsGivenAtOnceAndNeverLost) {
    FlowHarness harness(Flow::LocalNetwork);
    auto flow = harness.make<LocalNetworkPermissionActiveAlert>(localNetworkPermissionFlow());
    flow->onResume();
    harness.settle();
    harness.send(false);
    EXPECT_EQ(harness.calls, Strings{"granted"});
    EXPECT_EQ(flow->activeAlert().value(), LocalNetworkPermissionActiveAlert::NONE);
}

TEST(LocalNetworkPermissionTest, AnAnswerAfterTheFlowWentCallsNothing) {
    FlowHarness harness(Flow::LocalNetwork);
    HeldAnswer answer;
    auto flow = harness.make<LocalNetworkPermissionActiveAlert>(localNetworkPermissionFlow(answer.query()));
    flow->onResume();
    harness.settle();
    harness.send(true);
    // Destroys the flow while its query is suspended. The answer and the poll that follow give
    // anything left over its chance to run, and no callback may come of it.
    flow.reset();
    answer.give(false);
    harness.settle();
    EXPECT_TRUE(harness.calls.empty());
}

TEST(PermissionFlowFailureTest, AQueryThatFailsCountsAsDeniedAndTheWatcherGoesOn) {
    FlowHarness harness(Flow::Camera);
    bool fails = true;
    PermissionFlowConfig failing = harness.config();
    // Replaces the fake's query. It holds a reference to the local flag, so the test can turn the
    // failure off later without building a new flow.
    failing.query = [&fails]() -> utility::Awaitable<bool> {
        if (fails) throw std::runtime_error("no answer");
        co_return true;
    };
    auto flow = harness.make<CameraPermissionActiveAlert>(std::move(failing));
    flow->onResume();
    harness.settle();
    harness.send(true);
    EXPECT_EQ(flow->activeAlert().value(), CameraPermissionActiveAlert::CAMERA_DENIED);
    EXPECT_TRUE(harness.calls.empty());
    EXPECT_TRUE(harness.log.has(utility::LogLevel::ERROR, "Permission query failed"));

    // The dialog from the failed query has to be closed first, because events are dropped while it
    // is up. Closing it records "dismiss", hence the clear().
    fails = false;
    flow->dismiss();
    harness.calls.clear();
    // A grant here shows that the exception ended only that one query and not the loop that
    // listens for events.
    harness.send(true);
    EXPECT_EQ(harness.calls, Strings{"granted"});
}

// Pins the numeric values, so inserting or reordering an enumerator fails here. The zero for NONE
// is also what Alert{} relies on above.
TEST(PermissionAlertsTest, OrdinalsAndOrder) {
    EXPECT_EQ(static_cast<int>(CameraPermissionActiveAlert::NONE), 0);
    EXPECT_EQ(static_cast<int>(CameraPermissionActiveAlert::PRE_CAMERA), 1);
    EXPECT_EQ(static_cast<int>(CameraPermissionActiveAlert::CAMERA_DENIED), 2);
    EXPECT_EQ(static_cast<int>(LocalNetworkPermissionActiveAlert::NONE), 0);
    EXPECT_EQ(static_cast<int>(LocalNetworkPermissionActiveAlert::PRE_LOCAL_NETWORK), 1);
    EXPECT_EQ(static_cast<int>(LocalNetworkPermissionActiveAlert::LOCAL_NETWORK_DENIED), 2);
    EXPECT_EQ(static_cast<int>(NotificationPermissionActiveAlert::NONE), 0);
    EXPECT_EQ(static_cast<int>(NotificationPermissionActiveAlert::PRE_NOTIFICATION), 1);
    EXPECT_EQ(static_cast<int>(NotificationPermissionActiveAlert::NOTIFICATION_DENIED), 2);
    EXPECT_EQ(static_cast<int>(platform::ReorderHapticFeedbackType::START), 0);
    EXPECT_EQ(static_cast<int>(platform::ReorderHapticFeedbackType::MOVE), 1);
    EXPECT_EQ(static_cast<int>(platform::ReorderHapticFeedbackType::END), 2);
}

TEST(PermissionFlowsTest, DialogTextsOfEachFlow) {
    fixtures::FakeCameraPermission camera;
    fixtures::FakeNotificationPermission notifications;
    EXPECT_EQ(cameraPermissionFlow(camera).deniedTitle->key, "camera_permission_denied");
    // The expected key is one string: the compiler joins the two adjacent literals.
    EXPECT_EQ(
        cameraPermissionFlow(camera).deniedText->key,
        "this_app_requires_the_camera_permission_to_function_properly_please_grant_the_permission_in_the_"
        "app_settings");
    EXPECT_EQ(notificationPermissionFlow(notifications).deniedTitle->key, "notification_permission_denied");
    EXPECT_EQ(notificationPermissionFlow(notifications).deniedText->key,
              "notification_permission_denied_desc");
    EXPECT_EQ(localNetworkPermissionFlow().deniedTitle->key, "local_network_permission_denied");
    EXPECT_EQ(localNetworkPermissionFlow().deniedText->key, "local_network_permission_denied_desc");
}

}  // namespace
}  // namespace tallyvane::views::permissions
