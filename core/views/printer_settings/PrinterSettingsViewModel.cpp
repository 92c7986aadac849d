#include "core/views/printer_settings/PrinterSettingsViewModel.h"

#include "core/models/CustomerRequest.h"
#include "core/models/PrinterConnectionStatus.h"

#include <string>
#include <utility>

namespace tallyvane::views::printer_settings {

using utility::Awaitable;

namespace {

models::Translation sameText(const std::string& text) {
    return {text, text, text};
}

models::CustomerRequestItem sampleItem(const std::string& name, std::int32_t quantity) {
    return {.operation = models::CustomerRequestItemOperation::ADD,
            .type = models::CustomerRequestItemType::ORDERABLE,
            .itemName = sameText(name),
            .quantity = quantity};
}

}  // namespace

PrinterSettingsViewModel::PrinterSettingsViewModel(services::IUtilityService& utilityService,
                                                   storage::AppStateUtilityService& appStateUtilityService,
                                                   storage::DataStoreRepository& dataStoreRepository,
                                                   tallyvane::app::AppState& appState,
                                                   utility::MainExecutor main, utility::IClock& clock,
                                                   Options options)
    : ViewModelWithState(std::move(main)),
      m_utilityService(utilityService),
      m_appStateUtilityService(appStateUtilityService),
      m_dataStoreRepository(dataStoreRepository),
      m_appState(appState),
      m_clock(clock),
      m_options(options) {
    updateState([&](PrinterSettingsState& s) { s.selectedFontSize = storedFontSize(); });
    onCreate();
    refreshPrintingPreferences();
}

models::CustomerRequest PrinterSettingsViewModel::testPrintRequest() {
    models::RequestItems items;
    items.items = {sampleItem("Test item 1", 1), sampleItem("Test item 2", 2), sampleItem("Test item 3", 1)};
    return models::CustomerRequest{.requestItems = std::move(items),
                                   .summary = sameText("Test print summary")};
}

PrinterFontSize PrinterSettingsViewModel::storedFontSize() const {
    return m_appState.userSettings().printerSettings.useLargePrinterFont ? PrinterFontSize::Large
                                                                         : PrinterFontSize::Regular;
}

void PrinterSettingsViewModel::onResume() {
    ViewModelWithLifecycle::onResume();
    refreshPrintingPreferences();
}

void PrinterSettingsViewModel::refreshPrintingPreferences() {
    viewModelScope().launch([this]() -> Awaitable<void> {
        auto reading = m_dataStoreRepository.getPrintEnabled();
        const storage::PreferenceResult<bool> stored = co_await std::move(reading);
        // A switch that cannot be read counts as on, as one never stored does.
        const bool enabled = stored ? *stored : true;
        const PrinterFontSize size = storedFontSize();
        updateState([&](PrinterSettingsState& s) {
            s.printingEnabled = enabled;
            s.selectedFontSize = size;
        });
    });
}

void PrinterSettingsViewModel::onTogglePrintingEnabled() {
    const bool enabled = !state().value().printingEnabled;
    updateState([enabled](PrinterSettingsState& s) { s.printingEnabled = enabled; });
    viewModelScope().launch([this, enabled]() -> Awaitable<void> {
        auto storing = m_dataStoreRepository.setPrintEnabled(enabled);
        co_await std::move(storing);
    });
}

void PrinterSettingsViewModel::onFontSizeSelected(PrinterFontSize fontSize) {
    updateState([fontSize](PrinterSettingsState& s) { s.selectedFontSize = fontSize; });
    const bool large = fontSize == PrinterFontSize::Large;
    viewModelScope().launch([this, large]() -> Awaitable<void> {
        // Changed where it is stored, so a settings change made meanwhile elsewhere is kept.
        auto updating = m_utilityService.updateUserSettings([large](models::UserSettings settings) {
            settings.printerSettings = models::PrinterSettings{.useLargePrinterFont = large};
            return settings;
        });
        co_await std::move(updating);
    });
}

void PrinterSettingsViewModel::onTestPrintClicked() {
    if (m_appState.printerConnectionStatus.value() != models::PrinterConnectionStatus::CONNECTED) return;
    models::CustomerRequest request = testPrintRequest();
    updateState([](PrinterSettingsState& s) { s.enableTestPrintButton = false; });
    viewModelScope().launch([this, request = std::move(request)]() mutable -> Awaitable<void> {
        const auto config = m_appState.userSettings().currentRobotServerConnectionConfig;
        models::PrintTask task{.createdAt = m_clock.now(),
                               .requestNumber = 0,
                               .customerRequest = std::move(request),
                               .robotServiceName = config ? config->serviceName : std::nullopt,
                               .organizationId = config ? config->organizationId : std::nullopt};
        auto adding = m_appStateUtilityService.addPrintTask(std::move(task));
        co_await std::move(adding);
        co_await m_clock.sleepFor(m_options.testPrintHold);
        updateState([](PrinterSettingsState& s) { s.enableTestPrintButton = true; });
    });
}

}  // namespace tallyvane::views::printer_settings
