#pragma once
// The settings view model over in-memory collaborators: a scriptable robot-server client, discovery with
// fixed answers, a utility service that publishes what it stores (and can hold one write back), recording
// analytics and crash reporting, set permissions, a real state store, a manual clock and one io_context that
// is the main thread. A probe records the reconnect flag at every call the flow makes. The test drives it:
// act, settle(), advance the clock, assert.

#include "core/app/AppState.h"
#include "core/services/UtilityService.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/ManualClock.h"
#include "core/utility/ObservableValue.h"
#include "core/views/settings/SettingsViewModel.h"
#include "tests/fakes/FakeCloudServices.h"
#include "tests/fakes/FakeMultiRobotComsClient.h"
#include "tests/fakes/FakeUtilityService.h"
#include "tests/fixtures/FakePermissions.h"
#include "tests/models/TestStringTable.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tallyvane::views::settings::testing {

namespace asio = utility::asio;
using namespace std::chrono_literals;
using models::RobotServerConnectionConfig;
using models::UserSettings;

// Suspends until the calling coroutine is cancelled.
inline utility::Awaitable<void> untilCancelled() {
    auto executor = co_await asio::this_coro::executor;
    asio::steady_timer never(executor, asio::steady_timer::time_point::max());
    co_await never.async_wait(utility::UseAwaitable{});
}

// What the reconnect flag and the connecting dialog were when the flow made each of its calls.
struct ProbeEntry {
    std::string call;
    bool reconnectAllowed;
    bool connecting;
    bool operator==(const ProbeEntry&) const = default;
};

inline void PrintTo(const ProbeEntry& e, std::ostream* out) {
    *out << e.call << "(flag=" << e.reconnectAllowed << ", connecting=" << e.connecting << ")";
}

class FlagProbe {
public:
    explicit FlagProbe(std::atomic<bool>& flag) : m_flag(flag) {}
    // Safe from any thread: the real client asks discovery from its own.
    void record(std::string call) {
        ProbeEntry entry{std::move(call), m_flag.load(), connecting ? connecting() : false};
        std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(entry));
    }
    std::vector<ProbeEntry> entries() const {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }
    // Set before the view model runs.
    std::function<bool()> connecting;

private:
    std::atomic<bool>& m_flag;
    mutable std::mutex m_mutex;
    std::vector<ProbeEntry> m_entries;
};

// How one connection attempt ends.
enum class Attempt { Succeed, Hang, Fail };

class ProbedClient : public fakes::FakeMultiRobotComsClient {
public:
    explicit ProbedClient(FlagProbe& probe) : m_probe(probe) {
        onConnect = [this](RobotServerConnectionConfig) -> utility::Awaitable<void> {
            const std::size_t index = connectedConfigs().size() - 1;
            const Attempt attempt = index < attempts.size() ? attempts[index] : Attempt::Succeed;
            if (attempt == Attempt::Fail) throw std::runtime_error("Connection refused by the robot server");
            if (attempt == Attempt::Hang) co_await untilCancelled();
        };
    }
    utility::Awaitable<void> connectToServer(RobotServerConnectionConfig config) override {
        m_probe.record("connect");
        auto connecting = FakeMultiRobotComsClient::connectToServer(std::move(config));
        co_await std::move(connecting);
    }
    utility::Awaitable<void> disconnectFromServer() override {
        m_probe.record("disconnect");
        auto disconnecting = FakeMultiRobotComsClient::disconnectFromServer();
        co_await std::move(disconnecting);
    }

    // One entry per attempt, in order; attempts past the list succeed.
    std::vector<Attempt> attempts;

private:
    FlagProbe& m_probe;
};

class FakeMdnsService : public robotlink::IMdnsService {
public:
    explicit FakeMdnsService(FlagProbe& probe) : m_probe(probe) {}
    utility::Awaitable<std::optional<std::string>> getServiceIpAddress(std::string serviceName) override {
        m_probe.record("lookup");
        auto found = addresses.find(serviceName);
        co_return found == addresses.end() ? std::nullopt : found->second;
    }
    utility::Awaitable<void> startDiscovery() override { co_await untilCancelled(); }

    std::map<std::string, std::optional<std::string>> addresses;

private:
    FlagProbe& m_probe;
};

// Stores and publishes like the real service (a saved connection with the same service name and access code
// is replaced, the list stays sorted). holdNextWrite() makes the next settings write wait for release().
class SettingsUtilityService : public fakes::FakeUtilityService {
public:
    SettingsUtilityService(tallyvane::app::AppState& appState, FlagProbe& probe)
        : m_appState(appState), m_probe(probe) {}

    utility::Awaitable<void> saveUserSettings(UserSettings userSettings) override {
        auto holding = waitIfHeld();
        co_await std::move(holding);
        auto saving = FakeUtilityService::saveUserSettings(std::move(userSettings));
        co_await std::move(saving);
        m_appState.setUserSettings(locked([&] { return settings; }));
    }
    utility::Awaitable<UserSettings> updateUserSettings(
        std::function<UserSettings(UserSettings)> change) override {
        auto holding = waitIfHeld();
        co_await std::move(holding);
        auto updating = FakeUtilityService::updateUserSettings(std::move(change));
        UserSettings stored = co_await std::move(updating);
        m_appState.setUserSettings(stored);
        co_return stored;
    }
    utility::Awaitable<void> setRobotServerConnectionConfig(RobotServerConnectionConfig config) override {
        m_probe.record("save");
        auto updating = updateUserSettings([config](UserSettings current) {
            auto& configs = current.robotServerConnectionConfigs;
            auto same = std::find_if(configs.begin(), configs.end(), [&](const auto& saved) {
                return saved.serviceName == config.serviceName && saved.accessCode == config.accessCode;
            });
            if (same != configs.end())
                *same = config;
            else
                configs.push_back(config);
            services::UtilityService::sortConnectionConfigs(configs);
            current.currentRobotServerConnectionConfig = config;
            return current;
        });
        co_await std::move(updating);
    }

    void holdNextWrite() { m_holdNext = true; }
    bool holding() const { return m_holding; }
    void release() { m_gate.setValue(true); }

private:
    utility::Awaitable<void> waitIfHeld() {
        if (!m_holdNext) co_return;
        m_holdNext = false;
        m_holding = true;
        auto opened = m_gate.first([](bool open) { return open; });
        co_await std::move(opened);
        m_holding = false;
    }

    tallyvane::app::AppState& m_appState;
    FlagProbe& m_probe;
    bool m_holdNext = false;
    bool m_holding = false;
    utility::ObservableValue<bool> m_gate{false};
};

struct AnalyticsEvent {
    std::string name;
    remote::AnalyticsParameters parameters;
    bool operator==(const AnalyticsEvent&) const = default;
};

inline void PrintTo(const AnalyticsEvent& e, std::ostream* out) {
    *out << e.name << "(" << e.parameters.size() << " parameters)";
}

class RecordingAnalytics : public remote::IAnalyticsEventSink {
public:
    void logEvent(const std::string& name, const remote::AnalyticsParameters& parameters) override {
        events.push_back({name, parameters});
    }
    std::vector<AnalyticsEvent> events;
};

struct CapturedError {
    std::string message;
    std::map<std::string, std::string> tags;
};

class RecordingCrashReporter : public logging::ICrashReporter {
public:
    void start(const logging::CrashReportingOptions&) override {}
    void addBreadcrumb(const logging::Breadcrumb& breadcrumb) override {
        if (failBreadcrumbs) throw std::runtime_error("breadcrumb store full");
        breadcrumbs.push_back(breadcrumb);
    }
    void captureException(std::exception_ptr error, const logging::EventScope& scope) override {
        if (failCaptures) throw std::runtime_error("report store full");
        captured.push_back({utility::readableMessage(error), scope.tags});
    }
    void captureMessage(const std::string&, const logging::EventScope&) override {}
    void captureCrash(const logging::FatalCrash&) override {}

    std::vector<std::string> breadcrumbMessages() const {
        std::vector<std::string> messages;
        for (const auto& b : breadcrumbs) {
            EXPECT_EQ(b.category, "scanner");
            EXPECT_EQ(b.type, "user-interaction");
            messages.push_back(b.message.value_or(""));
        }
        return messages;
    }

    bool failBreadcrumbs = false;
    bool failCaptures = false;
    std::vector<logging::Breadcrumb> breadcrumbs;
    std::vector<CapturedError> captured;
};

class RecordingUrlOpener : public platform::IUrlOpener {
public:
    bool canOpenUrl(const std::string&) const override { return true; }
    void openUrl(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

// A desktop with the settings pages it was given; records each page it is asked to open.
class FakeDesktopSettings : public platform::IDesktopSettings {
public:
    bool hasPage(platform::DesktopSettingsPage page) const override {
        return std::find(pages.begin(), pages.end(), page) != pages.end();
    }
    void openPage(platform::DesktopSettingsPage page) override { opened.push_back(page); }
    std::vector<platform::DesktopSettingsPage> pages;
    std::vector<platform::DesktopSettingsPage> opened;
};

// Every value an event stream sends while the fixture's loop runs.
template <typename T>
class Collected {
public:
    Collected(utility::Executor executor, const utility::EventStream<T>& stream)
        : m_scope(std::move(executor), "collector") {
        m_scope.launch([this, &stream]() -> utility::Awaitable<void> {
            auto collecting = stream.collect([this](T value) { values.push_back(std::move(value)); });
            co_await std::move(collecting);
        });
    }
    std::vector<T> values;

private:
    utility::CoroutineScope m_scope;
};

inline constexpr const char* kAppSettingsUrl = "settings://tallyvane";

inline RobotServerConnectionConfig serviceConfig(std::string serviceName, std::string password = "s3cret",
                                                 std::optional<std::string> name = std::nullopt) {
    return {.serviceName = serviceName, .password = std::move(password), .name = name ? *name : serviceName};
}

inline RobotServerConnectionConfig organizationConfig(std::string accessCode, std::string name,
                                                      std::string organizationId) {
    return {.accessCode = std::move(accessCode),
            .name = std::move(name),
            .organizationId = std::move(organizationId)};
}

class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture() {
        options.disconnectPause = 20ms;
        options.connectTimeout = 100ms;
        options.retryDelay = 30ms;
    }

    ~SettingsFixture() override {
        destroy();
        settle();
    }

    SettingsViewModel& create(config::Platform platform = config::Platform::Linux) {
        viewModel = std::make_shared<SettingsViewModel>(
            SettingsViewModel::Services{.multiRobotComsClient = client,
                                        .utilityService = utilityService,
                                        .mdnsService = mdns,
                                        .authService = auth,
                                        .appState = appState,
                                        .strings = strings,
                                        .analytics = analytics,
                                        .crashReporter = crashReporter,
                                        .cameraPermission = camera,
                                        .notificationPermission = notifications,
                                        .buttonActions = *actionsInUse,
                                        .zorvAllowClientToReconnectToServer = reconnectAllowed},
            mainExecutor(), clock, platform, options);
        probe.connecting = [vm = std::weak_ptr(viewModel)] {
            auto alive = vm.lock();
            return alive && alive->state().value().showConnecting;
        };
        settle();
        return *viewModel;
    }

    // The owner is done with the view model, as the navigator would be.
    void destroy() {
        if (!viewModel) return;
        viewModel->clear();
        viewModel.reset();
    }

    SettingsState state() const { return viewModel->state().value(); }

    // Where the view model runs: the fixture's loop, unless a test draws the screen on the GUI thread.
    virtual utility::MainExecutor mainExecutor() { return io.get_executor(); }

    // The settings the service holds and the store publishes, as if loaded earlier.
    void haveSettings(const UserSettings& settings) {
        utilityService.locked([&] { return utilityService.settings = settings; });
        appState.setUserSettings(settings);
    }
    UserSettings stored() {
        return utilityService.locked([&] { return utilityService.settings; });
    }

    // A robot server that discovery has found, with the address it hands out (none: no address).
    void discover(const std::string& name, std::optional<std::string> address) {
        mdns.addresses[name] = address;
        appState.upsertMdnsService(models::MdnsServiceInfo::fromResolved(
            name, "_http._tcp.", name + ".local", 8443,
            address ? std::vector{*address} : std::vector<std::string>{}));
    }

    // Runs everything that is ready, including what becomes ready meanwhile.
    void settle() {
        for (int round = 0; round < 100; ++round) {
            io.restart();
            if (io.poll() == 0) return;
        }
    }

    // In small steps, so that what a wake-up starts gets its own later wake-ups within the span.
    void advance(std::chrono::milliseconds by) {
        for (auto passed = 0ms; passed < by; passed += 5ms) {
            clock.advance(std::min(5ms, by - passed));
            settle();
        }
    }

    // Whether any log line (its message or its error's text) contains `text`.
    bool logMentions(const std::string& text) const {
        for (const auto& line : log.lines()) {
            if (line.message.find(text) != std::string::npos) return true;
            if (line.error && utility::readableMessage(line.error).find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    bool logged(utility::LogLevel level, const std::string& message) const {
        const auto lines = log.messages(level);
        return std::find(lines.begin(), lines.end(), message) != lines.end();
    }

    asio::io_context io;
    ::tallyvane::testing::RecordingLogSink log;
    utility::ManualClock clock;
    std::atomic<bool> reconnectAllowed{true};
    FlagProbe probe{reconnectAllowed};
    tallyvane::app::AppState appState;
    SettingsUtilityService utilityService{appState, probe};
    ProbedClient client{probe};
    FakeMdnsService mdns{probe};
    fakes::FakeAuthGrpcService auth;
    ::tallyvane::testing::TestStringTable strings;
    RecordingAnalytics analytics;
    RecordingCrashReporter crashReporter;
    fixtures::FakeCameraPermission camera;
    fixtures::FakeNotificationPermission notifications;
    RecordingUrlOpener urlOpener;
    platform::ButtonActions buttonActions{urlOpener, {.appSettingsUrl = kAppSettingsUrl}};
    // A Linux desktop's actions: no page of the app's own settings, only the desktop's pages it is given.
    FakeDesktopSettings desktop;
    platform::ButtonActions desktopActions{urlOpener, {.desktopSettings = &desktop}};
    // What create() hands the view model.
    platform::ButtonActions* actionsInUse = &buttonActions;
    SettingsViewModel::Options options;
    std::shared_ptr<SettingsViewModel> viewModel;
};

}  // namespace tallyvane::views::settings::testing
