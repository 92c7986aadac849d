/*
 * Nothing in the pipeline runs by itself: a test sets the state through the helpers, starts the
 * service, and then polls or advances `main` to give the loops their turns. The helpers that wait
 * for an operation go through `await`, which polls the same executor, so even reading the queue
 * lets the service work. Settings exist twice, in the app state and in the utility service, and
 * must be changed in both. The service is stopped and drained before the objects it refers to are
 * destroyed.
 */
#pragma once
// The print pipeline as the tests build it: the real service over a real SQLite history, a real preference
// file and the app state, with the scriptable binding, robot-server client and cloud client, all on one
// executor the test drives and a manual clock.

#include "core/app/AppState.h"
#include "core/crypto/KeyStore.h"
#include "core/printing/PrinterService.h"
#include "core/storage/DataStoreRepository.h"
#include "core/storage/OldPrintTaskRepository.h"
#include "core/storage/PreferenceFile.h"
#include "core/storage/RoomDB.h"
#include "core/utility/Utility.h"
#include "tests/fakes/FakeCloudServices.h"
#include "tests/fakes/FakeMultiRobotComsClient.h"
#include "tests/fakes/FakeUtilityService.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/models/TestStringTable.h"
#include "tests/printing/FakePrinterBinder.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/utility/CoroutineTestSupport.h"

#include <gtest/gtest.h>
#include <boost/asio/co_spawn.hpp>

#include <atomic>
#include <chrono>
#include <optional>

namespace tallyvane::printing::testing {

using namespace std::chrono_literals;

// The utility service keeps the app state's copy of the settings in step, as the real one does.
class StateKeepingUtilityService : public fakes::FakeUtilityService {
public:
    explicit StateKeepingUtilityService(app::AppState& appState) : m_appState(appState) {}

    utility::Awaitable<void> setRobotServerConnectionConfig(
        models::RobotServerConnectionConfig config) override {
        // Changes only the current connection in whatever settings are stored. The lambda holds
        // its own copy of `config`, so it does not depend on the parameter.
        std::function<models::UserSettings(models::UserSettings)> change =
            [config](models::UserSettings current) {
                current.currentRobotServerConnectionConfig = config;
                return current;
            };
        auto stored = co_await updateUserSettings(std::move(change));
        // The app state gets the settings that the update returned, and only after it succeeded;
        // if the update throws, the app state keeps its old copy.
        m_appState.setUserSettings(stored);
    }

private:
    app::AppState& m_appState;
};

// Builds an unprinted task. The id also goes into the summary text, so `printTask(32)` reads
// "Table 32" and a recorded print can be traced back to its task.
inline models::PrintTask printTask(std::int64_t id, std::int64_t createdAtSeconds = 1'700'000'000,
                                   std::int32_t requestNumber = 7) {
    models::PrintTask task;
    task.id = id;
    task.createdAt = utility::Instant{std::chrono::seconds(createdAtSeconds)};
    task.requestNumber = requestNumber;
    task.customerRequest.createdAt = task.createdAt;
    task.customerRequest.summary.translateForStaff = "Table " + std::to_string(id);
    task.customerRequest.summary.translateToEnglish = "Table " + std::to_string(id);
    // These two values must match `robotServerConfig()`, because `stored()` looks up the history
    // by that organization and service name.
    task.robotServiceName = "Venue-Server";
    task.organizationId = "org-1";
    return task;
}

inline models::RobotServerConnectionConfig robotServerConfig() {
    return {
        .serviceName = "Venue-Server", .password = "secret", .name = "Main hall", .organizationId = "org-1"};
}

class PrintPipeline : public ::testing::Test {
protected:
    fixtures::TempFolder folder;
    utility::DrivenMain main;
    tallyvane::testing::RecordingLogSink log;
    // The order of the members matters: each is built from ones declared above it, and destruction
    // runs in reverse, so the service, declared last, goes first.
    storage::RoomDB database{folder / "DB.db"};
    storage::OldPrintTaskRepository history{database.oldPrintTaskDAO(), main.executor(), main.clock};
    crypto::KeyStore keyStore{folder / "keys" / "secret_encryption_key"};
    storage::PreferenceFile preferences{[this] { return folder / "settings.preferences_pb"; }};
    storage::DataStoreRepository dataStore{preferences, keyStore, main.executor()};
    app::AppState appState;
    StateKeepingUtilityService utilityService{appState};
    fakes::FakeMultiRobotComsClient robot;
    fakes::FakePrintGrpcService printGrpc;
    FakePrinterBinder binder;
    tallyvane::testing::TestStringTable strings;
    std::atomic<bool> isPaused{false};
    // Filled by the listener below in the order in which the service reports errors.
    std::vector<std::exception_ptr> reportedErrors;
    IPrinterService::ErrorListener errorListener =
        std::make_shared<const std::function<void(const std::exception_ptr&)>>(
            [this](const std::exception_ptr& error) { reportedErrors.push_back(error); });
    std::optional<PrinterService> service{std::in_place, history,  utilityService,  binder,
                                          printGrpc,     robot,    dataStore,       appState,
                                          strings,       isPaused, main.executor(), main.clock};

    void SetUp() override {
        service->addErrorListener(errorListener);
        // By default the server has no prints to offer, so a refresh adds nothing to a test that
        // does not ask for it.
        robot.onSend = answerGetPrints({});
    }

    // A robot server that answers "GetPrints" with these prints and every other request with nothing.
    static fakes::FakeMultiRobotComsClient::SendHook answerGetPrints(
        std::vector<models::PrintTask> prints, std::optional<models::TwAuth> auth = {}) {
        // The lambda is a coroutine, and its captures live in the lambda object, not in the
        // coroutine's frame. The hook must therefore outlive every call it has started.
        return [prints, auth](robotlink::ZorvClientMessage message,
                              bool) -> utility::Awaitable<std::optional<robotlink::ZorvServerMessage>> {
            if (message.type != robotlink::ZorvClientMessageType::GetPrints) co_return std::nullopt;
            // The reply repeats the id of the request, which ties it to that request. The prints
            // are copied, so the hook can answer any number of times.
            co_return robotlink::ZorvServerMessage{
                .id = message.id,
                .type = robotlink::ZorvServerMessageType::Prints,
                .prints = robotlink::Prints{.auth = auth, .prints = prints}};
        };
    }
    void TearDown() override {
        // Let the loops end before the service goes away.
        auto ignored = service->destroy();
        // Runs the cancelled loops to their end while the service still exists; the second poll
        // clears what its destruction leaves on the executor.
        main.poll();
        service.reset();
        main.poll();
    }

    // Runs `operation` on the driven executor until it ends; the loops keep running around it.
    template <class T>
    T await(utility::Awaitable<T> operation) {
        std::exception_ptr error;
        bool done = false;
        // `std::optional<void>` is not allowed, so a void operation gets an unused `bool` in its
        // place.
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
        if constexpr (std::is_void_v<T>) {
            utility::asio::co_spawn(main.executor(), std::move(operation), [&](std::exception_ptr e) {
                error = e;
                done = true;
            });
        } else {
            utility::asio::co_spawn(main.executor(), std::move(operation),
                                    [&](std::exception_ptr e, T value) {
                                        error = e;
                                        result.emplace(std::move(value));
                                        done = true;
                                    });
        }
        // One poll without moving the clock has to be enough. An operation that waits for a timer
        // does not finish here and ends in the exception below.
        main.poll();
        if (!done) throw std::runtime_error("the operation did not finish");
        // The error is checked before the result, since after a failure the value is only a
        // default-constructed one.
        if (error) std::rethrow_exception(error);
        if constexpr (!std::is_void_v<T>) return std::move(*result);
    }

    void setCurrentConfig(std::optional<models::RobotServerConnectionConfig> config) {
        models::UserSettings settings = appState.userSettings();
        settings.currentRobotServerConnectionConfig = config;
        // Without a configuration only the current one is cleared, and the list of known ones
        // stays as it was.
        if (config) settings.robotServerConnectionConfigs = {*config};
        appState.setUserSettings(settings);
        // The utility service's copy is replaced under its lock; otherwise a later update there
        // would start from the old settings. The comma expression makes the lambda return 0
        // instead of a copy of the settings.
        utilityService.locked([&] { return utilityService.settings = settings, 0; });
    }

    void setPrinter(models::PrinterConnectionStatus status) {
        binder.status.setValue(status);
        // Lets the service see the new status before the caller goes on, with the clock standing
        // still.
        main.poll();
    }

    // Goes through the real preference file. A failed write is recorded as a test failure, but the
    // calling test continues.
    void setPrintEnabled(bool enabled) { ASSERT_TRUE(await(dataStore.setPrintEnabled(enabled))); }

    // Returns the queue as it is after the poll inside `await`, so work that is already due may
    // change it first.
    std::vector<models::PrintTask> queue() { return await(appState.getPrintTasks()); }

    std::vector<models::PrintTask> stored() {
        auto config = robotServerConfig();
        return await(history.getAll(config.organizationId, config.serviceName));
    }

    std::optional<models::PrintTask> storedTask(std::int64_t id) {
        for (auto& task : stored())
            if (task.id == id) return task;
        // An empty result means that the history has no row at all, which differs from a row
        // without a print time.
        return std::nullopt;
    }

    // Picks out one type of message and keeps the order of `sentMessages()`, so `back()` is the
    // last one in that list.
    std::vector<robotlink::ZorvClientMessage> sent(robotlink::ZorvClientMessageType type) {
        std::vector<robotlink::ZorvClientMessage> found;
        for (auto& message : robot.sentMessages())
            if (message.type == type) found.push_back(message);
        return found;
    }

    std::vector<std::string> reportedMessages() {
        std::vector<std::string> messages;
        // Turns each reported exception into its text, so that a test can compare it with a plain
        // string such as "Paper jam".
        for (const auto& error : reportedErrors) messages.push_back(utility::readableMessage(error));
        return messages;
    }
};

}  // namespace tallyvane::printing::testing
