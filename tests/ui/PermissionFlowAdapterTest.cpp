/*
 * Drives the permission flow adapters that `PermissionFlows` makes, with fakes answering the
 * permission questions, and compares the whole ordered list of signals and settings calls with
 * what is expected. The fixture hands its sources to `flows` first, since a flow can be made only
 * after that. A request then travels through the GUI executor, so a test has to run Qt's loop
 * before it looks at `calls`. Notification answers also pass through a worker pool, which shows
 * that the adapter's signals still come out on the GUI thread.
 */
#include "ui/bridge/PermissionFlowAdapter.h"

#include "core/utility/IoPool.h"
#include "tests/fixtures/FakePermissions.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/PermissionFlows.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>

#include <QPointer>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tallyvane::ui {
namespace {

using platform::NotificationAuthorizationStatus;
using Calls = std::vector<std::string>;

// The notification service answers on a worker thread of its own, as the desktop's D-Bus client does.
class WorkerNotificationPermission final : public platform::INotificationPermission {
public:
    explicit WorkerNotificationPermission(utility::Executor worker) : m_worker(std::move(worker)) {}

    utility::Awaitable<std::optional<NotificationAuthorizationStatus>> getNotificationPermissionStatus()
        override {
        // The inner coroutine runs on the worker, while the outer one waits and resumes on its own
        // executor. The lambda keeps `this`, so this object must outlive a question still under
        // way.
        auto onWorker = boost::asio::co_spawn(
            m_worker,
            [this]() -> utility::Awaitable<std::optional<NotificationAuthorizationStatus>> {
                answeredOffTheGuiThread = std::this_thread::get_id() != guiThread;
                co_return status;
            },
            utility::UseAwaitable{});
        co_return co_await std::move(onWorker);
    }

    std::optional<NotificationAuthorizationStatus> status;
    // Taken at construction, so the fixture has to be built on the thread that runs Qt's loop.
    std::thread::id guiThread = std::this_thread::get_id();
    // Atomic because the worker writes it and the test's thread reads it.
    std::atomic<bool> answeredOffTheGuiThread{false};

private:
    utility::Executor m_worker;
};

// The flows the app makes, over fakes, on the GUI executor; every signal and call recorded in order, with
// whether it came on the GUI thread.
class PermissionFlowAdapterTest : public ::testing::Test {
protected:
    PermissionFlowAdapterTest() {
        guiApp();
        flows.setSources(
            {.main = guiExecutor(),
             .camera = &camera,
             .notifications = &notifications,
             .localNetwork = [this]() -> utility::Awaitable<bool> { co_return localNetworkGranted; },
             .openSettings = [this](PermissionFlowAdapter::Kind) { record("settings"); }});
    }
    // `calls` is declared after `flow` and would be destroyed before it, so the adapter goes here,
    // while its slots can still record. The pool is stopped while `notifications`, which its
    // coroutines refer to, still exists.
    ~PermissionFlowAdapterTest() override {
        flow.reset();
        workers.stop();
    }

    // The flow is made without a parent, which leaves `flow` as its sole owner. A second call
    // would destroy the earlier adapter and leave its reference dangling.
    PermissionFlowAdapter& make(const QString& kind) {
        flow.reset(qobject_cast<PermissionFlowAdapter*>(flows.make(kind, nullptr)));
        EXPECT_TRUE(flow);
        // These connections name no receiver, so the lambdas run directly on whichever thread
        // emits. That is what lets `record` notice a signal from the wrong thread; a queued
        // connection would hide it.
        QObject::connect(flow.get(), &PermissionFlowAdapter::dismissed, [this] { record("dismissed"); });
        QObject::connect(flow.get(), &PermissionFlowAdapter::permissionDenied, [this] { record("denied"); });
        QObject::connect(flow.get(), &PermissionFlowAdapter::permissionGranted,
                         [this] { record("granted"); });
        QObject::connect(flow.get(), &PermissionFlowAdapter::activeAlertChanged,
                         [this] { record("alert " + std::to_string(flow->activeAlert())); });
        return *flow;
    }
    // A wrong thread is counted, not reported at once, and the test compares the count with zero
    // at the end.
    void record(std::string call) {
        if (QThread::currentThread() != qApp->thread()) ++offTheGuiThread;
        calls.push_back(std::move(call));
    }
    // Runs Qt's loop until `count` calls have been recorded.
    bool untilCalls(std::size_t count) {
        // Tests for at least `count`, so a surplus call cannot keep the loop waiting; the
        // comparison of the full list finds it afterwards.
        return processUntil([&] { return calls.size() >= count; });
    }
    // Runs Qt's loop until everything posted so far has run.
    static void drain() {
        // The marker runs after what was queued before it. Work that those handlers post in their
        // turn lands behind the marker and needs another round.
        bool reached = false;
        utility::asio::post(guiExecutor(), [&reached] { reached = true; });
        processUntil([&reached] { return reached; });
    }

    // Declared before `notifications`, whose initialiser takes this pool's executor.
    utility::IoPool workers{2};
    fixtures::FakeCameraPermission camera;
    WorkerNotificationPermission notifications{workers.executor()};
    bool localNetworkGranted = true;
    PermissionFlows flows;
    std::unique_ptr<PermissionFlowAdapter> flow;
    Calls calls;
    int offTheGuiThread = 0;
};

// `calls` is the complete expected list and `dialog` is whether the settings dialog is up at the
// end. An empty `status` stands for a service that gives no answer.
struct WorkerCase {
    const char* name;
    std::optional<NotificationAuthorizationStatus> status;
    Calls calls;
    bool dialog;
};

class PermissionFlowAdapterWorkerTest : public PermissionFlowAdapterTest,
                                        public ::testing::WithParamInterface<WorkerCase> {};

TEST_P(PermissionFlowAdapterWorkerTest, AWorkerThreadsAnswerArrivesOnTheGuiThread) {
    notifications.status = GetParam().status;
    PermissionFlowAdapter& adapter = make("notification");
    adapter.setActive(true);
    adapter.request(true);
    ASSERT_TRUE(untilCalls(GetParam().calls.size()));
    // `untilCalls` returns at the first expected call; this further round gives a surplus signal
    // the chance to arrive before the lists are compared.
    drain();
    EXPECT_TRUE(notifications.answeredOffTheGuiThread);
    EXPECT_EQ(calls, GetParam().calls);
    EXPECT_EQ(offTheGuiThread, 0);
    EXPECT_EQ(adapter.settingsDialogShown(), GetParam().dialog);
}

// No answer is treated like a refusal: both give "alert 2" and open the dialog. Neither gives
// "denied" yet, as that waits for the person's answer to the dialog.
INSTANTIATE_TEST_SUITE_P(
    Answers, PermissionFlowAdapterWorkerTest,
    ::testing::Values(
        WorkerCase{"Authorized", NotificationAuthorizationStatus::Authorized, {"granted"}, false},
        WorkerCase{"NoService", std::nullopt, {"alert 2"}, true},
        WorkerCase{"Denied", NotificationAuthorizationStatus::Denied, {"alert 2"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// `answer` is the adapter method that stands for the button pressed. `calls` leaves out the
// closing "alert 0", which the test appends: Cancel therefore expects "dismissed", "denied",
// "alert 0".
struct DialogCase {
    const char* name;
    void (PermissionFlowAdapter::*answer)();
    Calls calls;
};

class PermissionFlowAdapterDialogTest : public PermissionFlowAdapterTest,
                                        public ::testing::WithParamInterface<DialogCase> {};

// Each of the dialog's answers closes it first, then does its own part.
TEST_P(PermissionFlowAdapterDialogTest, EachAnswerClosesTheDialogFirst) {
    camera.granted = false;
    PermissionFlowAdapter& adapter = make("camera");
    adapter.setActive(true);
    adapter.request(true);
    ASSERT_TRUE(untilCalls(1));
    ASSERT_TRUE(adapter.settingsDialogShown());
    // Drops the call recorded when the dialog opened, so that the list holds just what the answer
    // causes.
    calls.clear();

    (adapter.*GetParam().answer)();
    Calls expected = GetParam().calls;
    expected.push_back("alert 0");
    ASSERT_TRUE(untilCalls(expected.size()));
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(adapter.settingsDialogShown());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PermissionFlowAdapterDialogTest,
    ::testing::Values(
        DialogCase{"OpenAppSettings", &PermissionFlowAdapter::openAppSettings, {"dismissed", "settings"}},
        DialogCase{"Cancel", &PermissionFlowAdapter::cancel, {"dismissed", "denied"}},
        DialogCase{"Dismiss", &PermissionFlowAdapter::dismiss, {"dismissed"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PermissionFlowAdapterTest, RequestsAreTakenOnlyWhileActive) {
    PermissionFlowAdapter& adapter = make("camera");
    adapter.request(true);
    // Without this the count would be zero even for a request that was accepted but had not run
    // yet.
    drain();
    EXPECT_EQ(camera.asked(), 0) << "not yet active";

    adapter.setActive(true);
    adapter.request(true);
    ASSERT_TRUE(untilCalls(1));
    EXPECT_EQ(camera.asked(), 1);

    adapter.setActive(false);
    adapter.request(true);
    drain();
    EXPECT_EQ(camera.asked(), 1) << "paused";
    EXPECT_EQ(calls, Calls{"granted"});

    // The adapter goes while its last request is still offered: what it leaves queued runs harmlessly.
    adapter.request(true);
    // `adapter` dangles from here on. Nothing is compared after this; the ten rounds let chains of
    // handlers that post further handlers run out with the adapter gone.
    flow.reset();
    for (int round = 0; round < 10; ++round) drain();
}

struct KindCase {
    const char* kind;
    const char* titleKey;
    const char* textKey;
};

class PermissionFlowsKindTest : public PermissionFlowAdapterTest,
                                public ::testing::WithParamInterface<KindCase> {};

// Each kind's flow shows its own dialog texts and is owned by the item that asked for it.
TEST_P(PermissionFlowsKindTest, MakesTheFlowOfTheKindOwnedByItsItem) {
    QObject owner;
    // The result is not put in `flow`, because `owner` deletes its children and a second owner
    // would delete it twice.
    QPointer<QObject> made = flows.make(GetParam().kind, &owner);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->parent(), &owner);
    EXPECT_EQ(made->property("titleKey").toString(), GetParam().titleKey);
    EXPECT_EQ(made->property("textKey").toString(), GetParam().textKey);
    EXPECT_EQ(made->property("activeAlert").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PermissionFlowsKindTest,
    ::testing::Values(
        KindCase{
            "camera", "camera_permission_denied",
            "this_app_requires_the_camera_permission_to_function_properly_please_grant_the_permission_in_the_"
            "app_settings"},
        KindCase{"notification", "notification_permission_denied", "notification_permission_denied_desc"},
        KindCase{"localNetwork", "local_network_permission_denied", "local_network_permission_denied_desc"}),
    [](const auto& info) { return std::string(info.param.kind); });

// Two separate reasons for null: a kind that is not known, though sources are set, and a known
// kind asked of an object that never got its sources.
TEST_F(PermissionFlowAdapterTest, NoFlowWithoutSourcesOrForAnotherKind) {
    QObject owner;
    EXPECT_EQ(flows.make("microphone", &owner), nullptr);
    PermissionFlows withoutSources;
    EXPECT_EQ(withoutSources.make("camera", &owner), nullptr);
}

}  // namespace
}  // namespace tallyvane::ui
