#include "core/views/robot_tasks/RobotTasksViewModel.h"
#include "core/views/robots/RobotsViewModel.h"
#include "tests/robots/RobotScreenFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

namespace tallyvane::views {
namespace {

using ::testing::IsEmpty;
using namespace views::testing;

// A robot screen's view model as the test drives it: its lifecycle, its fetch flag, its snackbar texts and
// one fetch of its own.
struct Screen {
    std::shared_ptr<ViewModelWithLifecycle> viewModel;
    std::function<bool()> refreshing;
    const utility::EventStream<std::string>* snackbar = nullptr;
    std::function<utility::Awaitable<void>()> fetch;
};

class PauseDuringFetchTest;

struct PauseCase {
    const char* name;
    // The request the screen's polling sends.
    robotlink::ZorvClientMessageType request;
    std::function<Screen(PauseDuringFetchTest&)> make;
};

void PrintTo(const PauseCase& c, std::ostream* out) {
    *out << c.name;
}

class PauseDuringFetchTest : public RobotScreenFixture, public ::testing::WithParamInterface<PauseCase> {
public:
    Screen robots() {
        auto vm =
            std::make_shared<robots::RobotsViewModel>(client(), appState, m_strings, contexts, m_vmClock);
        return {vm, [vm] { return vm->state().value().refreshingData; }, &vm->snackbarError(),
                [vm] { return vm->getRobots(); }};
    }

    Screen robotTasks() {
        appState.setRobots({robot("r1", "Ada")}, "test");
        auto vm = std::make_shared<robot_tasks::RobotTasksViewModel>(client(), appState, m_strings, contexts,
                                                                     m_vmClock);
        vm->init(RobotTasksView{"r1"});
        return {vm, [vm] { return vm->state().value().refreshingData; }, &vm->snackbarError(),
                [vm] { return vm->getRobot(); }};
    }

protected:
    ~PauseDuringFetchTest() override {
        m_pool.stop();
        m_screen.viewModel.reset();
    }

    // Polls the main executor until `condition` holds; false when the limit passes first.
    bool waitUntil(const std::function<bool()>& condition) {
        const auto until = std::chrono::steady_clock::now() + kLimit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            pollMain();
            std::this_thread::yield();
        }
        return true;
    }

    Screen m_screen;
};

// The server takes the poll's request and never answers. A pause cancels the fetch in flight: the flag falls
// at once, long before the client would give up waiting, and no snackbar text comes of it (a Failed reply to
// a fetch of the test's own, "probe", is the first text).
TEST_P(PauseDuringFetchTest, APauseClearsTheFetchFlagAndShowsNoText) {
    const PauseCase& c = GetParam();
    connect();
    m_screen = c.make(*this);
    Collected snackbar(m_pool.executor(), *m_screen.snackbar);

    m_screen.viewModel->onResume();
    ASSERT_TRUE(m_server.waitUntil([&] { return receivedOfType(c.request) == 1; }));
    EXPECT_TRUE(m_screen.refreshing());
    m_screen.viewModel->onPause();
    ASSERT_TRUE(waitUntil([&] { return !m_screen.refreshing(); }));
    EXPECT_EQ(client().getClientConnectionStatus(), Status::CONNECTED) << "the reply wait ran out";

    answerFailed(c.request, "probe");
    runOn(m_pool.executor(), m_screen.fetch());
    EXPECT_THAT(snackbar.before("probe"), IsEmpty());
    EXPECT_FALSE(m_screen.refreshing());
    EXPECT_EQ(receivedOfType(c.request), 2U) << "the paused screen polled again";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PauseDuringFetchTest,
    ::testing::Values(PauseCase{"Robots", robotlink::ZorvClientMessageType::GetRobots,
                                [](PauseDuringFetchTest& test) { return test.robots(); }},
                      PauseCase{"RobotTasks", robotlink::ZorvClientMessageType::GetRobot,
                                [](PauseDuringFetchTest& test) { return test.robotTasks(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::views
