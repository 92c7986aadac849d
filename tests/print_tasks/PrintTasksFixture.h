#pragma once
// The prints tab's view model over real parts: the robot-server client against the fake robot server, the
// print history in a SQLite file of a temporary folder, the preference file beside it and the real state
// store. The print service is a scripted stand-in (its refresh may fail, its error listeners can be called)
// and the view model's own waits run on a manual clock.

#include "core/platform/ButtonActions.h"
#include "core/storage/OldPrintTaskRepository.h"
#include "core/storage/RoomDB.h"
#include "core/views/print_tasks/PrintTasksViewModel.h"
#include "tests/fakes/FakePrinterService.h"
#include "tests/fixtures/FakePermissions.h"
#include "tests/robots/RobotScreenFixture.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyvane::views::print_tasks::testing {

using namespace views::testing;

class ScriptedPrinterService : public fakes::FakePrinterService {
public:
    void addErrorListener(ErrorListener listener) override {
        {
            std::lock_guard lock(m_mutex);
            m_errorListeners.push_back(listener);
        }
        FakePrinterService::addErrorListener(std::move(listener));
    }
    void removeErrorListener(const ErrorListener& listener) override {
        {
            std::lock_guard lock(m_mutex);
            std::erase(m_errorListeners, listener);
        }
        FakePrinterService::removeErrorListener(listener);
    }
    utility::Awaitable<void> refreshPrints() override {
        ++refreshCount;
        if (failRefresh) throw std::runtime_error("The cloud did not answer");
        co_return;
    }
    // Calls every registered error listener, as the print service does from its own tasks.
    void reportError(const std::exception_ptr& error) {
        std::vector<ErrorListener> listeners;
        {
            std::lock_guard lock(m_mutex);
            listeners = m_errorListeners;
        }
        for (const auto& listener : listeners) (*listener)(error);
    }
    std::size_t errorListenerCount() const {
        std::lock_guard lock(m_mutex);
        return m_errorListeners.size();
    }

    std::atomic<bool> failRefresh = false;

private:
    mutable std::mutex m_mutex;
    std::vector<ErrorListener> m_errorListeners;
};

class RecordingUrlOpener : public platform::IUrlOpener {
public:
    bool canOpenUrl(const std::string&) const override { return true; }
    void openUrl(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

class PrintTasksFixture : public RobotScreenFixture {
protected:
    ~PrintTasksFixture() override {
        m_pool.stop();
        viewModel.reset();
    }

    PrintTasksViewModel& create(platform::INotificationPermission* notifications = nullptr) {
        PrintTasksViewModel::Options options;
        options.recordingApiBase = "https://recordings.example";
        viewModel = std::make_unique<PrintTasksViewModel>(m_history, client(), m_printer, m_dataStore,
                                                          appState, m_buttonActions, m_strings, notifications,
                                                          contexts, m_vmClock, options);
        return *viewModel;
    }

    // A robot-server connection of this organization, made the current one.
    void selectServer(std::optional<std::string> serviceName = std::string(kServiceName)) {
        models::UserSettings settings = appState.userSettings();
        const models::RobotServerConnectionConfig venue{.serviceName = std::move(serviceName),
                                                        .password = "s3cret",
                                                        .name = "Venue",
                                                        .organizationId = "org-1"};
        settings.robotServerConnectionConfigs = {venue};
        settings.currentRobotServerConnectionConfig = venue;
        appState.setUserSettings(settings);
    }

    void setPrinter(models::PrinterConnectionStatus status) {
        m_printer.connectionStatus = status;
        appState.printerConnectionStatus.setValue(status);
    }

    // A print of the current server's venue, created `minutesAgo` before the clock's now.
    models::PrintTask print(std::int64_t id, int minutesAgo,
                            std::optional<std::string> remotePrintId = {}) const {
        models::PrintTask task;
        task.id = id;
        task.createdAt = m_vmClock.now() - std::chrono::minutes(minutesAgo);
        task.requestNumber = static_cast<std::int32_t>(id % 100);
        task.customerRequest.summary = {"Water", "Agua", "Water"};
        task.customerRequest.createdAt = task.createdAt;
        task.customerRequest.locationRequestShouldBeSentTo = models::Location{.name = "Table 4"};
        task.robotServiceName = kServiceName;
        task.organizationId = "org-1";
        task.remotePrintId = std::move(remotePrintId);
        return task;
    }

    void queue(std::vector<models::PrintTask> tasks) {
        runOn(m_pool.executor(), appState.setPrintTasks(tasks));
    }
    void storeHistory(const models::PrintTask& task) { runOn(m_pool.executor(), m_history.upsert(task)); }
    std::vector<models::PrintTask> history() {
        return runOn(m_pool.executor(), m_history.getAll(std::string("org-1"), std::string(kServiceName)));
    }

    // Polls the main executor until the view model's state satisfies `condition`.
    template <typename Condition>
    bool stateReaches(Condition condition) {
        return runMainUntil([&] { return condition(viewModel->state().value()); });
    }

    storage::RoomDB m_db{m_folder.path() / "DB.db"};
    storage::OldPrintTaskRepository m_history{m_db.oldPrintTaskDAO(), m_pool.executor(), m_vmClock};
    ScriptedPrinterService m_printer;
    RecordingUrlOpener m_opener;
    platform::ButtonActions m_buttonActions{m_opener, {}};
    std::unique_ptr<PrintTasksViewModel> viewModel;
};

}  // namespace tallyvane::views::print_tasks::testing
