#pragma once
// The printer settings: the stored printing switch, the receipt font size kept in the user settings, and a
// test print handed to the print history like any print. Options are loaded at construction and at every
// resume. Lives on the main executor; the stores do their file work on the I/O pool.

#include "core/app/AppState.h"
#include "core/models/PrintTask.h"
#include "core/resources/IStringTable.h"
#include "core/services/IUtilityService.h"
#include "core/storage/AppStateUtilityService.h"
#include "core/storage/DataStoreRepository.h"
#include "core/utility/Awaitable.h"
#include "core/utility/EventStream.h"
#include "core/utility/IClock.h"
#include "core/utility/MainExecutor.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/printer_settings/PrinterSettingsState.h"

#include <chrono>
#include <memory>

namespace tallyvane::views::printer_settings {

struct PrinterSettingsViewModelOptions {
    // How long the test-print button stays disabled after the test task was stored.
    std::chrono::milliseconds testPrintHold{3000};
};

class PrinterSettingsViewModel final : public ViewModelWithState<PrinterSettingsState> {
public:
    using Options = PrinterSettingsViewModelOptions;

    // The services, the state store and the strings outlive the view model.
    PrinterSettingsViewModel(services::IUtilityService& utilityService,
                             storage::AppStateUtilityService& appStateUtilityService,
                             storage::DataStoreRepository& dataStoreRepository,
                             tallyvane::app::AppState& appState, const resources::IStringTable& strings,
                             utility::MainExecutor main, utility::IClock& clock, Options options = {});
    ~PrinterSettingsViewModel() override;

    void onResume() override;

    void onTogglePrintingEnabled();
    // Selects the size and stores it in the user settings, also when it is already selected.
    void onFontSizeSelected(PrinterFontSize fontSize);
    // Stores a sample receipt to print, only while the printer is connected.
    void onTestPrintClicked();

    // What became of a test print once it was handed over, for the screen's toast: on its way to the
    // printer, or waiting for printing to be switched on.
    utility::EventStream<std::string>& testPrintMessages() { return m_testPrintMessages; }

    // Reloads both options from their stores, in the background.
    void refreshPrintingPreferences();

    // The sample request of a test print.
    static models::CustomerRequest testPrintRequest();

private:
    // Held weakly by the background work, which may come back after the view model has gone.
    using Alive = std::weak_ptr<const bool>;

    PrinterFontSize storedFontSize() const;

    services::IUtilityService& m_utilityService;
    storage::AppStateUtilityService& m_appStateUtilityService;
    storage::DataStoreRepository& m_dataStoreRepository;
    tallyvane::app::AppState& m_appState;
    const resources::IStringTable& m_strings;
    utility::IClock& m_clock;
    const Options m_options;
    utility::EventStream<std::string> m_testPrintMessages;
    utility::ObservableValue<models::PrinterConnectionStatus>::Subscription m_printerSubscription;
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

}  // namespace tallyvane::views::printer_settings
