/*
 * Checks what a view model logs at each lifecycle hook, how clearing it cancels its coroutine
 * scope, how class names are shortened for the log, and when a state update counts as a change.
 * Time and execution are under the test's control: coroutines run only while the io_context is
 * polled, and the clock is a manual one.
 */
#include "core/views/ViewModelWithLifecycle.h"

#include "core/utility/ManualClock.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>
#include <boost/asio/io_context.hpp>

#include <functional>
#include <string>
#include <vector>

namespace tallyvane::views {
namespace {

using utility::LogLevel;

// Calls onCreate() from its own constructor body, where the object's dynamic type is already
// ProbeViewModel. From a base constructor the type would still be the base, and the logged name
// would differ.
class ProbeViewModel : public ViewModelWithLifecycle {
public:
    explicit ProbeViewModel(utility::MainExecutor main) : ViewModelWithLifecycle(std::move(main)) {
        onCreate();
    }
    // The base runs first, so its "onDestroy" line comes before "released"; the clear test relies
    // on that order.
    void onDestroy() override {
        ViewModelWithLifecycle::onDestroy();
        utility::Log::i("ProbeViewModel released");
    }
    using ViewModelWithLifecycle::viewModelScope;
};

struct Case {
    std::string name;
    std::function<void(ViewModelWithLifecycle&)> act;
    std::string line;
};

class ViewModelWithLifecycleHookTest : public ::testing::TestWithParam<Case> {};

// The sink is created before the view model, so it also catches the line logged during
// construction. The Create case depends on this: its action does nothing, and the last line is the
// constructor's.
TEST_P(ViewModelWithLifecycleHookTest, LogsTheClassNameAndTheHook) {
    boost::asio::io_context io;
    testing::RecordingLogSink log;
    ProbeViewModel viewModel(io.get_executor());
    GetParam().act(viewModel);
    auto lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().message, GetParam().line);
    EXPECT_EQ(lines.back().level, LogLevel::INFO);
    EXPECT_FALSE(lines.back().tag.has_value());
    EXPECT_FALSE(lines.back().hasError);
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, ViewModelWithLifecycleHookTest,
    ::testing::Values(Case{"Create", [](auto&) {}, "ProbeViewModel: onCreate"},
                      Case{"Resume", [](auto& vm) { vm.onResume(); }, "ProbeViewModel: onResume"},
                      Case{"Pause", [](auto& vm) { vm.onPause(); }, "ProbeViewModel: onPause"}),
    [](const auto& info) { return info.param.name; });

TEST(ViewModelWithLifecycleTest, ClearCancelsTheScopeThenRunsTheOverriddenDestroyOnce) {
    boost::asio::io_context io;
    testing::RecordingLogSink log;
    ProbeViewModel viewModel(io.get_executor());
    utility::ManualClock clock;
    bool finished = false;
    // The clock is never advanced, so the one-hour sleep cannot end by itself and the coroutine is
    // still running when the scope is cleared.
    viewModel.viewModelScope().launch([&]() -> utility::Awaitable<void> {
        co_await clock.sleepFor(std::chrono::hours(1));
        finished = true;
    });
    io.poll();
    EXPECT_EQ(viewModel.viewModelScope().runningCount(), 1U);

    // The second call must change nothing: the expected log holds a single onDestroy and a single
    // release line.
    viewModel.clear();
    viewModel.clear();
    // The cancelled coroutine needs another poll to unwind, and the context must be restarted for
    // that. The running count then drops to 0 while finished stays false, which tells cancellation
    // from completion.
    io.restart();
    io.poll();

    EXPECT_TRUE(viewModel.isCleared());
    EXPECT_EQ(viewModel.viewModelScope().runningCount(), 0U);
    EXPECT_FALSE(finished);
    EXPECT_EQ(log.messages(LogLevel::INFO),
              (std::vector<std::string>{"ProbeViewModel: onCreate", "ProbeViewModel: onDestroy",
                                        "ProbeViewModel released"}));
}

// An unnamed struct has no class name to report, so logTag() is empty and the log line has "null"
// in its place.
TEST(ViewModelWithLifecycleTest, AClassWithoutANameLogsNull) {
    boost::asio::io_context io;
    testing::RecordingLogSink log;
    struct : ViewModelWithLifecycle {
        using ViewModelWithLifecycle::ViewModelWithLifecycle;
    } unnamed{io.get_executor()};
    unnamed.onResume();
    EXPECT_EQ(log.messages(LogLevel::INFO), std::vector<std::string>{"null: onResume"});
    EXPECT_FALSE(unnamed.logTag().has_value());
}

namespace outer::inner {
// Sits in a nested namespace and takes a template argument that has its own namespace and angle
// brackets, so a careless cut at the last "::" would return part of the argument.
template <typename T>
struct Templated {};
}  // namespace outer::inner

TEST(ViewModelWithLifecycleTest, SimpleClassNameDropsNamespacesAndTemplateArguments) {
    EXPECT_EQ(simpleClassName(typeid(ProbeViewModel).name()), "ProbeViewModel");
    EXPECT_EQ(simpleClassName(typeid(outer::inner::Templated<std::vector<int>>).name()), "Templated");
}

struct Counter {
    int count = 0;
    bool operator==(const Counter&) const = default;
};

class CountingViewModel : public ViewModelWithState<Counter> {
public:
    using ViewModelWithState::ViewModelWithState;
    // Returns whether the record changed, judged by Counter's equality: adding 2 to 0 gives true,
    // while adding 0 leaves an equal record and gives false.
    bool add(int by) {
        return updateState([by](Counter& c) { c.count += by; });
    }
};

TEST(ViewModelWithStateTest, PublishesOnlyChangedRecords) {
    boost::asio::io_context io;
    CountingViewModel viewModel(io.get_executor());
    EXPECT_TRUE(viewModel.add(2));
    EXPECT_FALSE(viewModel.add(0));
    EXPECT_EQ(viewModel.state().value().count, 2);
}

}  // namespace
}  // namespace tallyvane::views
