/*
 * Drives the settings screen: a user action changes the observable state at once, starts a
 * coroutine that reports through the state or an event stream, or does both. The work and the
 * shared data sit in Core, which the coroutines hold by shared_ptr. Scanned connection attempts
 * run in a scope of their own, so cancelling one leaves settings writes and messages running.
 * Connecting by service name bars automatic reconnecting through a shared flag; the end of the
 * attempt, a cancel and onDestroy lift the bar. The state copies the stored connections, so it
 * needs a refresh after a write.
 */
#include "core/views/settings/SettingsViewModel.h"

#include "core/models/StringKeys.h"
#include "core/robotlink/FrameMask.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/Json.h"
#include "core/utility/Log.h"
#include "core/utility/Retry.h"
#include "core/utility/TextForm.h"
#include "core/utility/TextRules.h"
#include "core/utility/Utility.h"
#include "core/utility/WithTimeout.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tallyvane::views::settings {

using models::RobotServerConnectionConfig;
using models::UserSettings;
using utility::Awaitable;
using utility::Log;

namespace {

constexpr const char* kConnectionScopeName = "connectionScope";

// Absent and blank count alike as missing, so a scanned code with a blank password is not taken
// for a service-name connection.
bool isPresent(const std::optional<std::string>& text) {
    return text && !utility::isBlank(*text);
}

// Characters, not bytes: every UTF-8 byte that does not continue a sequence starts one.
std::size_t characterCount(std::string_view text) {
    // The top two bits of a continuation byte are 10, so masking with 0xC0 leaves 0x80. For "é",
    // the bytes 0xC3 and 0xA9 give 0xC0 and 0x80: the first counts, the second does not, and the
    // result is 1.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for bytes above 0x7F.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

// Holds what the coroutines touch. Each launched coroutine that captures it keeps it alive until
// that coroutine ends, even past the view model, so code in here must not reach back to the view
// model.
struct SettingsViewModel::Core {
    Core(Services s, utility::MainExecutor mainExecutor, utility::IClock& time, config::Platform p, Options o)
        : services(s),
          main(std::move(mainExecutor)),
          clock(time),
          platform(p),
          options(o),
          connectionScope(utility::getNewCoroutineScope(main, kConnectionScopeName)) {
        const UserSettings stored = services.appState.userSettings();
        // Fields not named here keep their defaults until onResume or a listener fills them, for
        // instance the connection status and the VPN warning. The three offers are worked out
        // once, here; no later update recomputes them.
        state.setValue(
            SettingsState{.timeFormat = stored.timeFormat,
                          .fullScreen = stored.fullScreen,
                          .connectionConfigs = stored.robotServerConnectionConfigs,
                          .currentConnectionConfig = stored.currentRobotServerConnectionConfig,
                          .offersManageAccount = services.buttonActions.canOpenLink(manageAccountLink()),
                          .offersLanguageSettings = services.buttonActions.canOpenAppLanguageSettings(),
                          .offersVpnSettings = services.buttonActions.canOpenVPNSettings()});
    }

    // Both the check for offering the account control and the opening itself take the link from
    // here, so they ask about and open the same page.
    std::string manageAccountLink() const { return platform::webLink(options.webBaseAddress, "/app/home"); }

    // The notification switch's way to the settings: false when there is none to open, and the caller
    // tells instead (tellWhereNotificationsAreSet).
    bool openNotificationSettings() {
        if (!services.buttonActions.canOpenNotificationSettings()) return false;
        services.buttonActions.openNotificationSettings();
        return true;
    }

    Awaitable<void> tellWhereNotificationsAreSet() {
        Log::i("No notification settings page to open");
        auto showing =
            snackbarInfo.emit(services.strings.getString(models::keys::notifications_follow_desktop));
        co_await std::move(showing);
    }

    // The edit works on a copy of the value that update hands in, and fields it leaves alone keep
    // their present values, so flows that change different fields do not undo each other. Several
    // callers capture locals by reference in the edit, which relies on update running it before it
    // returns.
    template <typename Edit>
    void updateState(Edit edit) {
        state.update([&edit](const SettingsState& current) {
            SettingsState next = current;
            edit(next);
            return next;
        });
    }

    // Takes over the list and the current connection from one read of the settings, so the two
    // belong together. The time format and full-screen choice are left as the state has them.
    void refreshConnectionConfigs() {
        const UserSettings stored = services.appState.userSettings();
        updateState([&stored](SettingsState& s) {
            s.connectionConfigs = stored.robotServerConnectionConfigs;
            s.currentConnectionConfig = stored.currentRobotServerConnectionConfig;
        });
    }

    // This flag is shared with code outside the screen and is not part of the state. Whoever sets
    // it to false must see to it that every way out sets it to true again, or automatic
    // reconnecting stays barred.
    void setReconnectAllowed(bool allowed) { services.zorvAllowClientToReconnectToServer.store(allowed); }

    // Reporting is a side matter: an exception from the reporter is logged and dropped here, so
    // that it cannot stop the scan or permission step that left the breadcrumb.
    void addBreadcrumb(std::string message) {
        try {
            services.crashReporter.addBreadcrumb({.level = logging::SentryLevel::INFO,
                                                  .type = "user-interaction",
                                                  .category = "scanner",
                                                  .message = std::move(message)});
        } catch (...) {
            Log::e("Failed to add Sentry breadcrumb", std::current_exception());
        }
    }

    // Cancellations are dropped in silence, since they are no failure to tell the user about.
    // Anything else is emitted as readable text, and the coroutine waits for the emission to end.
    Awaitable<void> showSnackbarError(std::exception_ptr error) {
        if (utility::isCancellation(error)) co_return;
        auto showing = snackbarError.emit(utility::readableMessage(error));
        co_await std::move(showing);
    }

    // A failure whose message is the text of string resource `key`.
    [[noreturn]] void fail(const resources::StringResource& key, std::vector<std::string> args = {}) const {
        throw std::runtime_error(services.strings.getString(key, args));
    }

    // Set by onCancelConnect for the flows of the scope it cancels: only that counts as a cancellation, so a
    // time-out or a peer's aborted operation is shown as the failure it is.
    using CancelMark = std::shared_ptr<const std::atomic<bool>>;

    // Chooses the way to connect from what the scanned text holds. A service name with a password
    // wins, even when an access code is there too; a service name without a password falls through
    // to the access code; with neither pair nor code the text is refused. The text and the mark
    // are taken by value because the coroutine needs them after it has suspended.
    Awaitable<void> connectToRobotServer(std::string qrText, CancelMark cancelled) {
        std::exception_ptr failure;
        try {
            const auto config = utility::jsonConfig.decode<RobotServerConnectionConfig>(qrText);
            if (isPresent(config.serviceName) && isPresent(config.password)) {
                // The lookup comes before the connecting dialog and before the old connection is
                // closed, so an unknown service leaves the present connection untouched. It takes
                // the name by reference, which holds because config lives in this frame while the
                // lookup is awaited.
                auto resolving = resolveServiceName(*config.serviceName);
                co_await std::move(resolving);
                auto connecting = connectByServiceName(config, cancelled);
                co_await std::move(connecting);
            } else if (isPresent(config.accessCode)) {
                auto validating = validateAccessCode(config, cancelled);
                co_await std::move(validating);
            } else {
                // The code goes into the dialog and the log line, so its secrets are masked first.
                fail(models::keys::invalid_qr_data, {robotlink::maskedFrameText(qrText)});
            }
        } catch (...) {
            // The two connection flows catch the failures of their own attempts, so what arrives
            // here comes mainly from decoding, from the service lookup or from the refusal above.
            failure = std::current_exception();
        }
        if (!failure) co_return;
        if (cancelled->load()) {
            Log::i("Connection flow cancelled");
            updateState([](SettingsState& s) { s.showConnecting = false; });
            co_return;
        }
        Log::e("Failed to connect to robot server 2", failure);
        const std::string text = utility::readableMessage(failure);
        updateState([&text](SettingsState& s) {
            s.showConnecting = false;
            s.showError = text;
        });
    }

    // Throws when the service has not been discovered or has no usable address; nothing is touched before.
    Awaitable<void> resolveServiceName(const std::string& serviceName) {
        const auto discovered = services.appState.getMdnsServices();
        const bool found =
            std::any_of(discovered.begin(), discovered.end(),
                        [&serviceName](const models::MdnsServiceInfo& s) { return s.name == serviceName; });
        // The comparison is exact, so a name that differs only in case counts as not discovered.
        if (!found) fail(models::keys::service_not_found_name, {serviceName});
        // The address is only checked, not handed on: connectToServer later gets the configuration
        // itself.
        auto lookup = services.mdnsService.getServiceIpAddress(serviceName);
        const std::optional<std::string> address = co_await std::move(lookup);
        if (!address) fail(models::keys::no_ip_found_for_service_name, {serviceName});
        if (!utility::isValidIp(*address)) fail(models::keys::invalid_ip_address_format);
    }

    // Closes the old connection, waits, tries the new one and stores it only once it stands, so a
    // failed attempt leaves the saved connections as they were. It handles its own failures, and
    // its caller sees a normal return either way.
    Awaitable<void> connectByServiceName(RobotServerConnectionConfig config, CancelMark cancelled) {
        updateState([](SettingsState& s) { s.showConnecting = true; });
        // The root view model would otherwise connect on its own when the current connection changes below.
        setReconnectAllowed(false);
        std::exception_ptr failure;
        try {
            // Closing and pausing sit inside the try as well: if the disconnect fails, no attempt
            // is made and the failure takes the same way to the error dialog as a failed
            // connection.
            auto disconnecting = services.multiRobotComsClient.disconnectFromServer();
            co_await std::move(disconnecting);
            auto pausing = clock.sleepFor(options.disconnectPause);
            co_await std::move(pausing);
            // The lambda builds a fresh connect call and a fresh time limit on each run, as an
            // awaitable can be awaited just once; connectTimeout therefore bounds a single
            // attempt, not the whole series. It captures config by reference, which is valid while
            // this frame waits for the series to end.
            auto attempts = utility::retry(
                2, options.retryDelay.count(),
                [this, &config] {
                    return utility::withTimeout(
                        services.multiRobotComsClient.connectToServer(config), options.connectTimeout, clock,
                        services.strings.getString(models::keys::connecting_to_robot_server_timed_out));
                },
                clock);
            co_await std::move(attempts);
            // Copies every scanned field and then replaces the display name with the service name,
            // whatever name the code carried.
            RobotServerConnectionConfig saved = config;
            saved.name = config.serviceName;
            auto saving = services.utilityService.setRobotServerConnectionConfig(std::move(saved));
            co_await std::move(saving);
            // Must follow the awaited save, as it copies what the settings hold at this moment;
            // earlier it would show the list without the new connection.
            refreshConnectionConfigs();
            services.analytics.logEvent("settings_config_added", {{"mode", std::string("service_name")}});
            updateState([](SettingsState& s) {
                s.showConnecting = false;
                s.showConnectionSuccessfulAlert = true;
            });
        } catch (...) {
            failure = std::current_exception();
        }
        // Placed after the catch and before the first return, so that success, failure and
        // cancellation all pass through it.
        setReconnectAllowed(true);
        if (!failure) co_return;
        // The mark is asked, not the type of the exception. A cancel closes the connecting dialog
        // without an error text; any other failure replaces it with the error dialog.
        if (cancelled->load()) {
            Log::i("Connection attempt cancelled");
            updateState([](SettingsState& s) { s.showConnecting = false; });
            co_return;
        }
        Log::e("Failed to connect to robot server", failure);
        const std::string text = utility::readableMessage(failure);
        updateState([&text](SettingsState& s) {
            s.showConnecting = false;
            s.showError = text;
        });
    }

    // Needs an access code to be present, which the caller has checked before the dereference
    // below. It makes no call to the client and leaves the reconnect flag alone: the success alert
    // here means that the code was accepted and the connection stored, not that a server was
    // reached.
    Awaitable<void> validateAccessCode(RobotServerConnectionConfig config, CancelMark cancelled) {
        updateState([](SettingsState& s) { s.showConnecting = true; });
        std::exception_ptr failure;
        try {
            auto validating = services.authService.validateAccessCode(*config.accessCode);
            const models::OrganizationInfo organization = co_await std::move(validating);
            Log::i("organizationInfo: " + utility::toText(organization));
            // Built field by field, so only the service name, password and access code survive
            // from the scan. The name and the organization id come from the answer, and anything
            // else the code carried is left out.
            RobotServerConnectionConfig saved{.serviceName = config.serviceName,
                                              .password = config.password,
                                              .accessCode = config.accessCode,
                                              .name = organization.name,
                                              .organizationId = organization.id};
            auto saving = services.utilityService.setRobotServerConnectionConfig(std::move(saved));
            co_await std::move(saving);
            refreshConnectionConfigs();
            services.analytics.logEvent("settings_config_added", {{"mode", std::string("access_code")}});
            updateState([](SettingsState& s) {
                s.showConnecting = false;
                s.showConnectionSuccessfulAlert = true;
            });
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) co_return;
        // The same test as in connectByServiceName, against the mark this flow was started with.
        if (cancelled->load()) {
            Log::i("Access code validation cancelled");
            updateState([](SettingsState& s) { s.showConnecting = false; });
            co_return;
        }
        Log::e("Failed to validate access code", failure);
        const std::string text = utility::readableMessage(failure);
        updateState([&text](SettingsState& s) {
            s.showConnecting = false;
            s.showError = text;
        });
    }

    // Stores the choice as the current connection and makes no connection itself. Failures go to
    // the snackbar, since no connecting dialog is up that an error dialog would take over from.
    Awaitable<void> selectConnectionConfig(RobotServerConnectionConfig config) {
        std::exception_ptr failure;
        try {
            auto saving = services.utilityService.setRobotServerConnectionConfig(std::move(config));
            co_await std::move(saving);
            refreshConnectionConfigs();
        } catch (...) {
            // co_await is not allowed inside a catch handler, so the exception is carried out of
            // it and the snackbar is awaited afterwards.
            failure = std::current_exception();
        }
        if (!failure) co_return;
        Log::e("Failed to select robot server connection config", failure);
        auto showing = showSnackbarError(failure);
        co_await std::move(showing);
    }

    // One read-change-store step of the settings, so a connection saved meanwhile by a running flow stays.
    Awaitable<void> deleteConnectionConfig(RobotServerConnectionConfig deleted) {
        std::exception_ptr failure;
        try {
            bool wasCurrent = false;
            // The lambda writes to wasCurrent and reads deleted by reference; both live in this
            // frame, which waits for the update. wasCurrent has its meaning only after that wait.
            auto updating =
                services.utilityService.updateUserSettings([&deleted, &wasCurrent](UserSettings s) {
                    // Compared before anything is erased or reset, because afterwards the old
                    // current connection is no longer known. Connections are matched by value, so
                    // std::erase removes every equal entry from the list.
                    wasCurrent = s.currentRobotServerConnectionConfig == deleted;
                    std::erase(s.robotServerConnectionConfigs, deleted);
                    if (wasCurrent) {
                        // The first remaining connection takes over. With A and B saved and A
                        // current, deleting A leaves B as current; deleting B then leaves no
                        // current connection, which the reset covers. Deleting B while A is
                        // current changes the list alone.
                        s.currentRobotServerConnectionConfig.reset();
                        if (!s.robotServerConnectionConfigs.empty())
                            s.currentRobotServerConnectionConfig = s.robotServerConnectionConfigs.front();
                    }
                    return s;
                });
            co_await std::move(updating);
            // A connection that was not in use is removed without disturbing the client. The
            // disconnect follows the store, so by then the settings no longer name the deleted
            // connection as current.
            if (wasCurrent) {
                auto disconnecting = services.multiRobotComsClient.disconnectFromServer();
                co_await std::move(disconnecting);
            }
            refreshConnectionConfigs();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            Log::e("Failed to delete robot server connection config", failure);
            try {
                auto showing = showSnackbarError(failure);
                co_await std::move(showing);
            } catch (...) {
                // Only a cancellation ends the emission early; the pending deletion is cleared all the same.
            }
        }
        // Reached after success and failure alike; without it the state would go on asking to
        // confirm a deletion that has already been tried.
        updateState([](SettingsState& s) { s.pendingDeleteConfig.reset(); });
    }

    // The switch shows what the platform grants, not a stored wish of the user, so it is asked
    // again at each resume.
    Awaitable<void> publishNotificationPermission() {
        auto query = services.notificationPermission.isNotificationPermissionGranted();
        const bool granted = co_await std::move(query);
        updateState([granted](SettingsState& s) { s.enableReceiveNotifications = granted; });
    }

    // Does not move the switch itself. With the permission already granted the rest is set on the
    // settings page, or a message says where; without it the view is asked to request it, and a
    // grant comes back through onNotificationPermissionGranted.
    Awaitable<void> turnNotificationsOn() {
        auto query = services.notificationPermission.isNotificationPermissionGranted();
        const bool granted = co_await std::move(query);
        if (granted) {
            if (!openNotificationSettings()) {
                auto telling = tellWhereNotificationsAreSet();
                co_await std::move(telling);
            }
            co_return;
        }
        Log::i("Requesting notification permission...");
        auto requesting = requestedNotificationPermission.emit(true);
        co_await std::move(requesting);
    }

    const Services services;
    const utility::MainExecutor main;
    // Held by reference, so the clock must outlive not only the view model but also any coroutine
    // that still keeps Core alive.
    utility::IClock& clock;
    const config::Platform platform;
    const Options options;

    utility::ObservableValue<SettingsState> state;
    // This stream and those below carry one-off messages and requests to the view. Nothing in
    // SettingsState remembers them, so a view has to subscribe to learn of them.
    utility::EventStream<std::string> snackbarError;
    utility::EventStream<std::string> snackbarInfo;
    utility::EventStream<bool> requestedLocalNetworkPermission;
    utility::EventStream<bool> requestedCameraPermission;
    utility::EventStream<bool> requestedNotificationPermission;
    // The connection flows and their cancel mark; both replaced by onCancelConnect, on the main executor
    // only.
    utility::CoroutineScope connectionScope;
    std::shared_ptr<std::atomic<bool>> connectionCancelled = std::make_shared<std::atomic<bool>>(false);
};

SettingsViewModel::SettingsViewModel(Services services, utility::MainExecutor main, utility::IClock& clock,
                                     config::Platform platform, Options options)
    : ViewModelWithLifecycle(main), m_core(std::make_shared<Core>(services, main, clock, platform, options)) {
    onCreate();
    // The client calls these from its own executor: they only hand over to the main executor, and stay
    // harmless when a call is already under way as the view model goes.
    m_statusListener = std::make_shared<const std::function<void(models::ZorvClientConnectionStatusEnum)>>(
        [main, alive = std::weak_ptr<const bool>(m_alive),
         self = this](models::ZorvClientConnectionStatusEnum status) {
            // The liveness check runs in the posted handler, just before self is used, because the
            // view model may go between the client's call and this moment. That holds as long as
            // the view model is destroyed on the main executor, where the handler runs too.
            utility::asio::post(main, [alive, self, status] {
                if (!alive.expired()) self->onClientConnectionStatus(status);
            });
        });
    m_errorListener = std::make_shared<const std::function<void(const std::exception_ptr&)>>(
        [main, alive = std::weak_ptr<const bool>(m_alive), self = this](const std::exception_ptr& error) {
            utility::asio::post(main, [alive, self, error] {
                if (!alive.expired()) self->onError(error);
            });
        });
    // Both listeners are kept as members because removal needs the same pointers again.
    m_core->services.multiRobotComsClient.addClientConnectionStatusListener(m_statusListener);
    m_core->services.multiRobotComsClient.addClientErrorListener(m_errorListener);
    // The host checks the VPN as its window comes back, which may be after this screen resumed: the warning
    // follows every report, not only the one that stood at the resume.
    m_vpnSubscription =
        m_core->services.appState.vpnEnabled.subscribe(main, [core = m_core](const bool& vpn) {
            // Captures core and not the view model, so a report that is already on its way touches
            // only data the capture keeps alive.
            core->updateState([vpn](SettingsState& s) { s.showVpnWarning = vpn; });
        });
    refreshConnectionConfigs();
}

SettingsViewModel::~SettingsViewModel() {
    removeListeners();
}

// Runs from onDestroy and again from the destructor, so everything in it has to bear being
// repeated. The destructor's call covers a view model that goes without onDestroy.
void SettingsViewModel::removeListeners() {
    m_vpnSubscription.cancel();
    m_core->services.multiRobotComsClient.removeClientConnectionStatusListener(m_statusListener);
    m_core->services.multiRobotComsClient.removeClientErrorListener(m_errorListener);
}

const utility::ObservableValue<SettingsState>& SettingsViewModel::state() const {
    return m_core->state;
}
const utility::EventStream<std::string>& SettingsViewModel::snackbarError() const {
    return m_core->snackbarError;
}
const utility::EventStream<std::string>& SettingsViewModel::snackbarInfo() const {
    return m_core->snackbarInfo;
}
const utility::EventStream<bool>& SettingsViewModel::requestedLocalNetworkPermission() const {
    return m_core->requestedLocalNetworkPermission;
}
const utility::EventStream<bool>& SettingsViewModel::requestedCameraPermission() const {
    return m_core->requestedCameraPermission;
}
const utility::EventStream<bool>& SettingsViewModel::requestedNotificationPermission() const {
    return m_core->requestedNotificationPermission;
}

// Brings the state up to date with what may have changed while the screen was away: the stored
// connections, the client's status, the VPN and the notification permission.
void SettingsViewModel::onResume() {
    ViewModelWithLifecycle::onResume();
    refreshConnectionConfigs();
    // The constructor does not read the client's status, so until this first read the state says
    // DISCONNECTED unless a listener has reported something else.
    const auto status = m_core->services.multiRobotComsClient.getClientConnectionStatus();
    const bool vpn = m_core->services.appState.vpnEnabled.value();
    m_core->updateState([status, vpn](SettingsState& s) {
        s.zorvConnectionStatus = status;
        s.showVpnWarning = vpn;
    });
    // The platform answers asynchronously; the switch shows its answer when it comes.
    viewModelScope().launch([core = m_core] { return core->publishNotificationPermission(); });
}

void SettingsViewModel::onDestroy() {
    ViewModelWithLifecycle::onDestroy();
    removeListeners();
    // A connection attempt may have barred reconnecting and still be running; leaving the screen
    // must not leave the bar in place.
    m_core->setReconnectAllowed(true);
}

// Records the scan and starts the connection flow. It does not close the scanner overlay:
// showQrScanner is cleared in onQrScannerViewDismissed.
void SettingsViewModel::onQrScannerViewFinished(const std::string& qrText) {
    m_core->services.analytics.logEvent("settings_qr_scanned", {});
    // Reports the length and not the text, since a scanned code can hold a password or an access
    // code.
    m_core->addBreadcrumb("QR code successfully scanned (" + std::to_string(characterCount(qrText)) +
                          " chars via " + std::string(kQrScannerName) + ")");
    // The current mark is captured at launch, so this flow keeps its own mark even after
    // onCancelConnect has put a new one in place for later flows.
    m_core->connectionScope.launch(
        [core = m_core, qrText, cancelled = Core::CancelMark(m_core->connectionCancelled)] {
            return core->connectToRobotServer(qrText, cancelled);
        });
}

void SettingsViewModel::onQrScannerViewDismissed() {
    m_core->addBreadcrumb("QR scanner dismissed by user");
    m_core->updateState([](SettingsState& s) { s.showQrScanner = false; });
}

// Sends the failure to the log, to the crash reporter and to the user. The reporter's own
// exceptions are caught, so the snackbar follows in any case.
void SettingsViewModel::onQrScannerViewFailure(const std::string& error) {
    Log::e("onQrScannerViewFailure: " + error);
    try {
        // make_exception_ptr packs the error without throwing it. The report carries the "QR
        // Scanner Error: " prefix, while the snackbar below gets the bare text.
        m_core->services.crashReporter.captureException(
            std::make_exception_ptr(std::runtime_error("QR Scanner Error: " + error)),
            logging::EventScope{.level = logging::SentryLevel::ERROR,
                                .tags = {{"scanner.error_source", "qrscanner_callback"},
                                         {"scanner.library", lowerCase(kQrScannerName)},
                                         {"error_length", std::to_string(characterCount(error))}}});
    } catch (...) {
        Log::e("Failed to capture Sentry exception", std::current_exception());
    }
    viewModelScope().launch([core = m_core, failure = std::make_exception_ptr(std::runtime_error(error))] {
        return core->showSnackbarError(failure);
    });
}

void SettingsViewModel::onCancelConnect() {
    // The mark is set before the scope is replaced: a flow ended by that replacement reads it in
    // its failure path and would otherwise show the cancellation as an error.
    m_core->connectionCancelled->store(true);
    // Later flows need a mark that is still false. The old one stays true and lives on in the
    // flows that captured it.
    m_core->connectionCancelled = std::make_shared<std::atomic<bool>>(false);
    // Moving a new scope in cancels the old one with every flow it runs.
    m_core->connectionScope = utility::getNewCoroutineScope(m_core->main, kConnectionScopeName);
    // The dialog closes at once, without waiting for the disconnect below.
    m_core->updateState([](SettingsState& s) { s.showConnecting = false; });
    // The captures of a coroutine lambda live in the lambda object, not in the coroutine's frame,
    // and core is used again after the wait; launch therefore has to keep the lambda until the
    // coroutine ends.
    viewModelScope().launch([core = m_core]() -> Awaitable<void> {
        std::exception_ptr failure;
        try {
            auto disconnecting = core->services.multiRobotComsClient.disconnectFromServer();
            co_await std::move(disconnecting);
        } catch (...) {
            failure = std::current_exception();
        }
        // Even when the disconnect failed: the root view model must not stay barred from reconnecting.
        core->setReconnectAllowed(true);
        if (failure) std::rethrow_exception(failure);
    });
}

// Clears what the dialogs show and nothing more. A connection flow that is still running goes on
// and can raise a new alert; stopping it takes onCancelConnect.
void SettingsViewModel::onDismissAlerts() {
    m_core->updateState([](SettingsState& s) {
        s.showConnecting = false;
        s.showError.reset();
        s.showConnectionSuccessfulAlert = false;
    });
}

void SettingsViewModel::onClientConnectionStatus(models::ZorvClientConnectionStatusEnum status) {
    m_core->updateState([status](SettingsState& s) { s.zorvConnectionStatus = status; });
}

void SettingsViewModel::onError(const std::exception_ptr& error) {
    viewModelScope().launch([core = m_core, error] { return core->showSnackbarError(error); });
}

// Lets a caller await the flow directly. It runs in the caller's coroutine and not in
// connectionScope, so onCancelConnect sets its mark but does not end it through the scope. The
// local copy of m_core keeps the data alive across the wait.
Awaitable<void> SettingsViewModel::connectToRobotServer(std::string qrText) {
    auto core = m_core;
    auto flow = core->connectToRobotServer(std::move(qrText), core->connectionCancelled);
    co_await std::move(flow);
}

void SettingsViewModel::refreshConnectionConfigs() {
    m_core->refreshConnectionConfigs();
}

// The state changes first, so the screen answers at once; the store follows. The stored change
// touches this one field of the settings handed in, so a change made elsewhere in the meantime is
// kept.
void SettingsViewModel::onTimeFormatSelected(models::TimeFormat timeFormat) {
    m_core->updateState([timeFormat](SettingsState& s) { s.timeFormat = timeFormat; });
    viewModelScope().launch([core = m_core, timeFormat]() -> Awaitable<void> {
        auto updating = core->services.utilityService.updateUserSettings([timeFormat](UserSettings s) {
            s.timeFormat = timeFormat;
            return s;
        });
        co_await std::move(updating);
    });
}

void SettingsViewModel::onFullScreen(bool fullScreen) {
    m_core->updateState([fullScreen](SettingsState& s) { s.fullScreen = fullScreen; });
    viewModelScope().launch([core = m_core, fullScreen]() -> Awaitable<void> {
        auto updating = core->services.utilityService.updateUserSettings([fullScreen](UserSettings s) {
            s.fullScreen = fullScreen;
            return s;
        });
        co_await std::move(updating);
    });
}

void SettingsViewModel::onConnectionConfigSelected(const models::RobotServerConnectionConfig& config) {
    viewModelScope().launch([core = m_core, config] { return core->selectConnectionConfig(config); });
}

// Only remembers the connection and thereby opens the question; nothing is deleted before
// onConfirmDeleteConnectionConfig. A second request replaces the first.
void SettingsViewModel::onRequestDeleteConnectionConfig(const models::RobotServerConnectionConfig& config) {
    m_core->updateState([&config](SettingsState& s) { s.pendingDeleteConfig = config; });
}

void SettingsViewModel::onDismissDeleteConnectionConfig() {
    m_core->updateState([](SettingsState& s) { s.pendingDeleteConfig.reset(); });
}

void SettingsViewModel::onConfirmDeleteConnectionConfig() {
    // Copies the pending connection out of the state, so the deletion works on the one confirmed
    // even if the state changes while it runs. Without a pending one the call does nothing.
    const auto pending = m_core->state.value().pendingDeleteConfig;
    if (!pending) return;
    viewModelScope().launch(
        [core = m_core, deleted = *pending] { return core->deleteConnectionConfig(deleted); });
}

// First step of the way to the scanner: local network permission, then camera permission, then the
// overlay. On iOS the chain stops after the request and goes on when
// onLocalNetworkPermissionGranted is called; elsewhere that method is called directly.
void SettingsViewModel::onScanClientIp() {
    m_core->services.analytics.logEvent("settings_qr_tapped", {});
    m_core->addBreadcrumb("QR scan initiated on " + std::string(config::toString(m_core->platform)));
    if (m_core->platform == config::Platform::iOS) {
        viewModelScope().launch(
            [core = m_core] { return core->requestedLocalNetworkPermission.emit(false); });
        return;
    }
    // Elsewhere there is no local-network permission to ask for.
    onLocalNetworkPermissionGranted();
}

// Starts again from the first step, so permissions are checked anew and the tap is logged once
// more.
void SettingsViewModel::onRetry() {
    onScanClientIp();
}

// A camera permission already held leads straight on to the scanner. Otherwise the view is asked
// to request it, and the chain rests until onCameraPermissionGranted is called.
void SettingsViewModel::onLocalNetworkPermissionGranted() {
    if (m_core->services.cameraPermission.isCameraPermissionGranted()) {
        m_core->services.appState.localNetworkPermissionGrantedFromSettingsView.setValue(true);
        onCameraPermissionGranted();
        return;
    }
    Log::i("Requesting camera permission...");
    viewModelScope().launch([core = m_core] { return core->requestedCameraPermission.emit(true); });
}

void SettingsViewModel::onCameraPermissionGranted() {
    m_core->addBreadcrumb("Camera permission granted, opening QR scanner (" + std::string(kQrScannerName) +
                          " on " + std::string(config::toString(m_core->platform)) + ")");
    m_core->updateState([](SettingsState& s) { s.showQrScanner = true; });
}

// Turning notifications off is left to the settings page, as is turning them on once permission is
// held. The state is not changed here, so the switch keeps its value until the permission is read
// again at the next resume.
void SettingsViewModel::onReceiveNotificationsChanged(bool enable) {
    if (!enable) {
        if (!m_core->openNotificationSettings())
            viewModelScope().launch([core = m_core] { return core->tellWhereNotificationsAreSet(); });
        return;
    }
    viewModelScope().launch([core = m_core] { return core->turnNotificationsOn(); });
}

// Takes the grant at its word and does not ask the platform again; the next resume replaces the
// value with the platform's answer.
void SettingsViewModel::onNotificationPermissionGranted() {
    m_core->updateState([](SettingsState& s) { s.enableReceiveNotifications = true; });
}

void SettingsViewModel::openManageAccount() {
    // Not guarded here: offersManageAccount in the state tells the view whether to offer the
    // control at all.
    m_core->services.buttonActions.openLink(m_core->manageAccountLink());
}

void SettingsViewModel::openVPNSettings() {
    m_core->services.buttonActions.openVPNSettings();
}

void SettingsViewModel::openAppLanguageSettings() {
    m_core->services.buttonActions.openAppLanguageSettings();
}

}  // namespace tallyvane::views::settings
