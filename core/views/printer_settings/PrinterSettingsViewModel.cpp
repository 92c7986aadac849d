/*
 * Keeps the printer settings screen in step with the stored printing switch, the font size in the
 * user settings and the printer's connection status, and writes the user's choices back. The state
 * changes at once on a user action, and the store work follows in a coroutine on the view model's
 * scope. A coroutine that needs the view model itself checks a weak reference to m_alive after
 * each wait, while one that only stores captures the stores and can finish after the screen has
 * gone.
 */
#include "core/views/printer_settings/PrinterSettingsViewModel.h"

#include "core/models/CustomerRequest.h"
#include "core/models/PrinterConnectionStatus.h"
#include "core/resources/Res.h"

#include <string>
#include <utility>

namespace tallyvane::views::printer_settings {

using utility::Awaitable;
namespace keys = resources::Res::string;

namespace {

// Puts the one text into all three texts of the translation, so the sample receipt reads the same
// whichever of them is printed.
models::Translation sameText(const std::string& text) {
    return {text, text, text};
}

// Only the operation, type, name and quantity are set; the item's other fields keep their
// defaults.
models::CustomerRequestItem sampleItem(const std::string& name, std::int32_t quantity) {
    return {.operation = models::CustomerRequestItemOperation::ADD,
            .type = models::CustomerRequestItemType::ORDERABLE,
            .itemName = sameText(name),
            .quantity = quantity};
}

}  // namespace

// The font size is at hand in the app state, so it is set before anything is observed. The
// printing switch has to be read from its store, so the state shows its default of on until the
// refresh started at the end comes back.
PrinterSettingsViewModel::PrinterSettingsViewModel(services::IUtilityService& utilityService,
                                                   storage::AppStateUtilityService& appStateUtilityService,
                                                   storage::DataStoreRepository& dataStoreRepository,
                                                   tallyvane::app::AppState& appState,
                                                   const resources::IStringTable& strings,
                                                   utility::MainExecutor main, utility::IClock& clock,
                                                   Options options)
    : ViewModelWithState(main),
      m_utilityService(utilityService),
      m_appStateUtilityService(appStateUtilityService),
      m_dataStoreRepository(dataStoreRepository),
      m_appState(appState),
      m_strings(strings),
      m_clock(clock),
      m_options(options) {
    updateState([&](PrinterSettingsState& s) { s.selectedFontSize = storedFontSize(); });
    onCreate();
    // Every status, the current one first: the screen says so while there is no printer at all.
    m_printerSubscription = appState.printerConnectionStatus.subscribe(
        main, [this](const models::PrinterConnectionStatus& status) {
            // Only DISCONNECTED sets the flag; any other status clears it, even one that
            // onTestPrintClicked would still turn down because it is not CONNECTED.
            const bool none = status == models::PrinterConnectionStatus::DISCONNECTED;
            updateState([none](PrinterSettingsState& s) { s.noPrinterSetUp = none; });
        });
    refreshPrintingPreferences();
}

PrinterSettingsViewModel::~PrinterSettingsViewModel() {
    // The callback captures this, so the subscription ends before the members it would update are
    // destroyed.
    m_printerSubscription.cancel();
}

// The quantities 1, 2 and 1 let the sample receipt show single items as well as a multiple one.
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

// Either option may have been changed elsewhere while the screen was paused, so both are read
// again.
void PrinterSettingsViewModel::onResume() {
    ViewModelWithLifecycle::onResume();
    refreshPrintingPreferences();
}

void PrinterSettingsViewModel::refreshPrintingPreferences() {
    // m_alive is the only owning pointer, so the weak copy expires when the view model is
    // destroyed. It has to be tested again after each co_await, because the view model can go
    // during any wait.
    viewModelScope().launch([this, alive = Alive(m_alive)]() -> Awaitable<void> {
        // A start that was already queued when the screen was left finds the view model gone.
        if (alive.expired()) co_return;
        auto reading = m_dataStoreRepository.getPrintEnabled();
        const storage::PreferenceResult<bool> stored = co_await std::move(reading);
        if (alive.expired()) co_return;
        // A switch that cannot be read counts as on, as one never stored does.
        const bool enabled = stored ? *stored : true;
        // Read after the wait, so the size is the one held when the state is updated, not the one
        // from when the refresh began.
        const PrinterFontSize size = storedFontSize();
        updateState([&](PrinterSettingsState& s) {
            s.printingEnabled = enabled;
            s.selectedFontSize = size;
        });
    });
}

void PrinterSettingsViewModel::onTogglePrintingEnabled() {
    // Inverts the switch as shown, without reading the store. Because the state changes before the
    // write starts, two quick taps starting from on give off and then on, and each coroutine
    // carries the value of its own tap.
    const bool enabled = !state().value().printingEnabled;
    updateState([enabled](PrinterSettingsState& s) { s.printingEnabled = enabled; });
    // The stores outlive the view model: a change made just before leaving is still stored.
    viewModelScope().launch([&store = m_dataStoreRepository, enabled]() -> Awaitable<void> {
        auto storing = store.setPrintEnabled(enabled);
        co_await std::move(storing);
    });
}

void PrinterSettingsViewModel::onFontSizeSelected(PrinterFontSize fontSize) {
    updateState([fontSize](PrinterSettingsState& s) { s.selectedFontSize = fontSize; });
    // The three-way split of screen, flag and store starts here: the state already shows the new
    // size, and the user settings keep it as a plain flag, so Large is stored as true and Regular
    // as false.
    const bool large = fontSize == PrinterFontSize::Large;
    viewModelScope().launch([&utilityService = m_utilityService, large]() -> Awaitable<void> {
        // Changed where it is stored, so a settings change made meanwhile elsewhere is kept.
        auto updating = utilityService.updateUserSettings([large](models::UserSettings settings) {
            // Only the printer settings are replaced; the rest of the settings goes back as it was
            // handed in.
            settings.printerSettings = models::PrinterSettings{.useLargePrinterFont = large};
            return settings;
        });
        co_await std::move(updating);
    });
}

void PrinterSettingsViewModel::onTestPrintClicked() {
    // Checks the live status at the moment of the press, so a press without a connected printer
    // stores nothing and leaves the button enabled.
    if (m_appState.printerConnectionStatus.value() != models::PrinterConnectionStatus::CONNECTED) return;
    models::CustomerRequest request = testPrintRequest();
    // Cleared before the coroutine starts, so the button is already off while the task is still
    // being stored.
    updateState([](PrinterSettingsState& s) { s.enableTestPrintButton = false; });
    // Everything but the button's return uses parts that outlive the view model: a test print asked for just
    // before leaving is still stored.
    viewModelScope().launch([this, &appState = m_appState, &clock = m_clock,
                             &history = m_appStateUtilityService, hold = m_options.testPrintHold,
                             request = std::move(request),
                             alive = Alive(m_alive)]() mutable -> Awaitable<void> {
        // Without a current connection the task is still stored, with neither a service name nor
        // an organisation.
        const auto config = appState.userSettings().currentRobotServerConnectionConfig;
        models::PrintTask task{.createdAt = clock.now(),
                               .requestNumber = 0,
                               .customerRequest = std::move(request),
                               .robotServiceName = config ? config->serviceName : std::nullopt,
                               .organizationId = config ? config->organizationId : std::nullopt};
        auto adding = history.addPrintTask(std::move(task));
        co_await std::move(adding);
        // Up to here only captured references and values were used; the rest needs the preference
        // store, the messages and the state through this, so the view model must still exist.
        if (alive.expired()) co_return;
        // The print service holds stored prints back while printing is off; the staff are told which way
        // this one went.
        auto reading = m_dataStoreRepository.getPrintEnabled();
        const storage::PreferenceResult<bool> enabled = co_await std::move(reading);
        if (alive.expired()) co_return;
        // A switch that cannot be read counts as on here too, matching refreshPrintingPreferences:
        // on or unreadable announces the print as sent, and only a stored off announces that it
        // waits.
        auto telling = m_testPrintMessages.emit(m_strings.getString(
            (enabled ? *enabled : true) ? keys::test_print_sent : keys::test_print_waits_for_printing));
        co_await std::move(telling);
        if (alive.expired()) co_return;
        // The hold starts after the task was stored and the message emitted, so with the default
        // of 3000 ms the button comes back somewhat later than three seconds after the press.
        co_await clock.sleepFor(hold);
        if (alive.expired()) co_return;
        updateState([](PrinterSettingsState& s) { s.enableTestPrintButton = true; });
    });
}

}  // namespace tallyvane::views::printer_settings
