#include "core/views/frame/FrameViewModel.h"

#include "core/printing_text/TimeText.h"
#include "core/upkeep/ConnectionConfigTerms.h"
#include "core/views/battery/PillBatteryIndicator.h"

#include <utility>

namespace tallyvane::views::frame {

using models::PrinterConnectionStatus;
using models::UserSettings;
using models::ZorvClientConnectionStatusEnum;
using tallyvane::app::NetworkConnection;

namespace {

bool robotServerSelected(const UserSettings& settings) {
    const auto& config = settings.currentRobotServerConnectionConfig;
    return config && upkeep::isRobotServerConfig(*config);
}

}  // namespace

FrameViewModel::FrameViewModel(tallyvane::app::AppState& appState, utility::MainExecutor main,
                               utility::IClock& clock, Options options)
    : ViewModelWithState(std::move(main)),
      m_appState(appState),
      m_clock(clock),
      m_options(options),
      m_clockTimer(mainExecutor(), clock, m_options.clockPeriod.count(), m_options.clockPeriod.count(),
                   [this] { tick(); }) {
    // Each value is followed as it changes, the selected connection and the full-screen flag included, so
    // a banner or the status row is never left stale until something else happens to change.
    m_settingsSubscription = m_appState.userSettingsState.subscribe(
        mainExecutor(), [this](const UserSettings& settings) { onSettings(settings); });
    m_networkSubscription = m_appState.networkConnection.subscribe(
        mainExecutor(), [this](NetworkConnection network) { onNetwork(network); });
    m_printerSubscription =
        m_appState.printerConnectionStatus.subscribe(mainExecutor(), [this](PrinterConnectionStatus status) {
            updateState(
                [&](FrameState& s) { s.printerConnected = status == PrinterConnectionStatus::CONNECTED; });
        });
    m_linkSubscription = m_appState.serverConnectionState.subscribe(
        mainExecutor(), [this](ZorvClientConnectionStatusEnum link) {
            m_link = link;
            updateLink();
        });
    m_linkProblemSubscription =
        m_appState.linkProblem.subscribe(mainExecutor(), [this](models::LinkProblem problem) {
            m_linkProblem = problem;
            updateLink();
        });
    m_messagesSubscription = m_appState.unshownMessages.subscribe(
        mainExecutor(), [this](const std::vector<tallyvane::app::UnshownMessage>& messages) {
            updateState([&](FrameState& s) {
                s.showMessage = !messages.empty();
                s.messageTitle = messages.empty() ? std::string() : messages.front().title;
                s.messageText = messages.empty() ? std::string() : messages.front().message;
            });
        });
    onCreate();
}

FrameViewModel::~FrameViewModel() = default;

void FrameViewModel::dismissMessage() {
    m_appState.unshownMessages.update([](const std::vector<tallyvane::app::UnshownMessage>& messages) {
        std::vector<tallyvane::app::UnshownMessage> rest = messages;
        if (!rest.empty()) rest.erase(rest.begin());
        return rest;
    });
}

void FrameViewModel::publishBattery(double batteryLevel, bool batteryCharging, bool hasBattery) {
    const battery::PillBatteryLook look = battery::pillBatteryLook(batteryLevel, batteryCharging);
    updateState([&](FrameState& s) {
        s.hasBattery = hasBattery;
        s.batteryLevel = batteryLevel;
        s.batteryCharging = batteryCharging;
        s.batteryText = look.text;
        s.batteryFill = look.fill;
    });
}

void FrameViewModel::onSettings(const UserSettings& settings) {
    const bool wasOn = m_settings && m_settings->fullScreen;
    const bool formatChanged = m_settings && m_settings->timeFormat != settings.timeFormat;
    m_settings = settings;
    updateBanners();

    if (!settings.fullScreen) {
        // Off: no timer, and the next time on starts from an empty clock, as a first showing does.
        m_clockTimer.cancel();
        updateState([](FrameState& s) {
            s.fullScreen = false;
            s.currentTime.clear();
        });
        return;
    }
    updateState([](FrameState& s) { s.fullScreen = true; });
    if (wasOn && !formatChanged) return;
    // Turned on, or the clock format changed: the time shows at once and the period starts from now.
    tick();
    m_clockTimer.start();
}

void FrameViewModel::onNetwork(NetworkConnection network) {
    m_network = network;
    updateBanners();
}

void FrameViewModel::updateBanners() {
    // Until the first report the network counts as Wi-Fi, which shows no banner.
    const NetworkConnection network = m_network.value_or(NetworkConnection::WIFI);
    const bool serverSelected = m_settings && robotServerSelected(*m_settings);
    updateState([&](FrameState& s) {
        s.showNoWifiBanner = serverSelected && network != NetworkConnection::WIFI;
        s.showNoInternetBanner = !serverSelected && network == NetworkConnection::NONE;
        s.showConnectionBand = serverSelected;
    });
}

void FrameViewModel::updateLink() {
    // A reason stays from the last failed attempt while the next one is under way: only a link that is down
    // shows it.
    updateState([this](FrameState& s) {
        s.linkStatus = m_link;
        s.linkProblem = m_link == ZorvClientConnectionStatusEnum::DISCONNECTED ? m_linkProblem
                                                                               : models::LinkProblem::NONE;
    });
}

void FrameViewModel::tick() {
    // The format is read again on every pass, so a change shows within one period at the latest.
    const auto format = m_appState.userSettings().timeFormat;
    const std::string text = printing_text::humanReadableTimeOnly(m_clock.now(), true, format);
    updateState([&](FrameState& s) { s.currentTime = text; });
}

}  // namespace tallyvane::views::frame
