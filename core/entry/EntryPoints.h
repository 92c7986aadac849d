#pragma once
// The core's entry points for the host program: start-up, the push handlers, the start of the composition
// root and the values the host may read. The host gives its platform parts first (provideHostParts, in
// ProcessServices.h); setup() and initKoin() run once each, in that order, on the main thread, before the
// first window; the push handlers may come from any thread.

#include "core/config/BuildConstants.h"
#include "core/di/CompositionRoot.h"
#include "core/models/QuickAction.h"
#include "core/models/TimeToWait.h"
#include "core/models/UserSettings.h"
#include "core/services/TextToTranslate.h"
#include "core/startup/PushNotificationBridge.h"
#include "core/utility/CommonFlow.h"
#include "core/utility/EventStream.h"
#include "core/utility/ObservableValue.h"

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace tallyvane::entry {

void setup();
void platformSpecificSetup();
void handleNotificationToken(const std::string& token);
void handleNotificationClick(const startup::PushPayload& data);
void handleNotificationPayload(const startup::PushPayload& data);
void handlePushNotification(const std::optional<std::string>& title, const std::optional<std::string>& body);

class AlreadyStarted : public std::logic_error {
public:
    AlreadyStarted() : std::logic_error("The composition root has already been started") {}
};

class NotStarted : public std::logic_error {
public:
    NotStarted() : std::logic_error("The composition root has not been started") {}
};

using KoinConfig = std::function<void(di::CompositionRoot::Settings&)>;

// Starts the process's composition root. The settings start with the process's own objects, the host's data
// folder and platform makers; `koinConfig`, when given, adjusts them before anything is built (the host gives
// its main executor this way). Throws AlreadyStarted on a second call, leaving the running root as it is.
di::CompositionRoot& initKoin(const KoinConfig& koinConfig = {});
inline di::CompositionRoot& doInitKoin(const KoinConfig& koinConfig = {}) {
    return initKoin(koinConfig);
}
// The started root; throws NotStarted before initKoin.
di::CompositionRoot& compositionRoot();

// Reads the stored settings into the state store and returns them, waiting for the read on the I/O pool.
// The host calls it before its first window, so that the first screen follows the saved connection.
models::UserSettings loadUserSettings();
// Ends the robot-server link on the way out: the messages already handed to it go out, then the closing
// handshake with status 1000. Waits at most `limit`, then returns whether the link was closed; the host
// calls it after its event loop ends and before the I/O pool stops.
bool closeRobotLink(std::chrono::milliseconds limit);

// Values of the domain model and the build the host may read.
using config::POSTHOG_KEY_REF;
using models::defaultQuickActions;
using models::JsonToUserSettings;
using models::shortTimeOptions;

// The translation hand-off of the started root (each throws NotStarted before initKoin): the requests to
// watch, and the answer to one of them, named by its id.
utility::CommonFlow<services::TextToTranslate>& textToTranslate();
void onTranslationSuccess(const services::TextToTranslate& translated);
void onTranslationFail(const std::string& id, std::exception_ptr error);

// The host's report, at start and on every resume, of whether a VPN is active (VpnReport makes it): logged,
// then kept in the state store's vpnEnabled, which is false until the first report and never stored on
// disk. The setter changes the value without a log line.
void onVPNStatusChanged(bool enabled);
bool isVPNEnabled();
void setVpnEnabled(bool enabled);

}  // namespace tallyvane::entry
