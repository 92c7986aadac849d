#pragma once
// The two prints screens' view models over light real parts (the state store, the preference file and the
// print history in a temporary folder) and in-memory stand-ins for the robot server, the print service and
// the settings store, for tests that draw the screens. Built and used on the GUI thread; the view models must
// be cleared and dropped before the parts go.

#include "core/app/AppState.h"
#include "core/crypto/KeyStore.h"
#include "core/platform/ButtonActions.h"
#include "core/resources/IStringTable.h"
#include "core/storage/AppStateUtilityService.h"
#include "core/storage/DataStoreRepository.h"
#include "core/storage/OldPrintTaskRepository.h"
#include "core/storage/PreferenceFile.h"
#include "core/storage/RoomDB.h"
#include "core/utility/IoPool.h"
#include "core/utility/ManualClock.h"
#include "core/views/print_tasks/PrintTasksViewModel.h"
#include "core/views/printer_settings/PrinterSettingsViewModel.h"
#include "tests/fakes/FakeMultiRobotComsClient.h"
#include "tests/fakes/FakePrinterService.h"
#include "tests/fakes/FakeUtilityService.h"
#include "tests/fixtures/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace tallyvane::views::print_tasks::testing {

class NoUrlOpener : public platform::IUrlOpener {
public:
    bool canOpenUrl(const std::string&) const override { return true; }
    void openUrl(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

struct PrintsScreenParts {
    // Background work ends before anything it touches goes.
    ~PrintsScreenParts() { pool.stop(); }

    // The view models' clock, for the whole process: a timer's last wake-up may still come after its view
    // model has gone. Time moves only when a test advances it.
    static utility::ManualClock& clock() {
        static utility::ManualClock standing;
        return standing;
    }

    std::shared_ptr<PrintTasksViewModel> printTasks(utility::MainExecutor main,
                                                    const resources::IStringTable& strings,
                                                    PrintTasksViewModel::Options options = {}) {
        return std::make_shared<PrintTasksViewModel>(
            history, robotClient, printer, dataStore, appState, buttons, strings, nullptr,
            utility::CoroutineContextProvider{main, pool.executor()}, clock(), std::move(options));
    }
    std::shared_ptr<printer_settings::PrinterSettingsViewModel> printerSettings(
        utility::MainExecutor main, const resources::IStringTable& strings) {
        return std::make_shared<printer_settings::PrinterSettingsViewModel>(
            utility, appStateUtility, dataStore, appState, strings, std::move(main), clock());
    }

    // Last to go: work still queued on it may name the other parts.
    utility::IoPool pool{1};
    fixtures::TempFolder folder;
    app::AppState appState;
    crypto::KeyStore keyStore{folder.path() / "keys" / "secret_encryption_key"};
    storage::PreferenceFile preferences{[this] { return folder.path() / "settings.preferences_pb"; }};
    storage::DataStoreRepository dataStore{preferences, keyStore, pool.executor()};
    storage::RoomDB db{folder.path() / "DB.db"};
    storage::OldPrintTaskRepository history{db.oldPrintTaskDAO(), pool.executor(), clock()};
    storage::AppStateUtilityService appStateUtility{history};
    fakes::FakeUtilityService utility;
    fakes::FakeMultiRobotComsClient robotClient;
    fakes::FakePrinterService printer;
    NoUrlOpener opener;
    platform::ButtonActions buttons{opener, {}};
};

}  // namespace tallyvane::views::print_tasks::testing
