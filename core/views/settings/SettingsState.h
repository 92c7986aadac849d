#pragma once
// The state of the settings screen: the chosen options, the dialogs of the connection set-up and of a
// deletion, the scanner overlay, the permission-driven switches, the saved connections and which of the
// screen's ways out of the app this desktop can serve. A value; safe from any thread.

#include "core/models/RobotServerConnectionConfig.h"
#include "core/models/TimeFormat.h"
#include "core/models/ZorvClientConnectionStatusEnum.h"

#include <boost/describe/class.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::views::settings {

struct SettingsState {
    static constexpr std::string_view kSerialName = "SettingsState";

    models::TimeFormat timeFormat = models::TimeFormat::TWELVE_HOUR;
    // A connection attempt runs: the connecting dialog with its cancel button.
    bool showConnecting = false;
    // The error dialog's text, while the dialog is up.
    std::optional<std::string> showError;
    bool showQrScanner = false;
    models::ZorvClientConnectionStatusEnum zorvConnectionStatus =
        models::ZorvClientConnectionStatusEnum::DISCONNECTED;
    bool enableReceiveNotifications = false;
    bool showVpnWarning = false;
    bool showConnectionSuccessfulAlert = false;
    bool fullScreen = false;
    std::vector<models::RobotServerConnectionConfig> connectionConfigs;
    std::optional<models::RobotServerConnectionConfig> currentConnectionConfig;
    // The saved connection whose deletion waits for the user's confirmation.
    std::optional<models::RobotServerConnectionConfig> pendingDeleteConfig;
    // The controls that open something outside the app, each offered only where there is something to
    // open: the account page (a web base address is set), the desktop's language and network pages.
    bool offersManageAccount = false;
    bool offersLanguageSettings = false;
    bool offersVpnSettings = false;

    bool operator==(const SettingsState&) const = default;
};
BOOST_DESCRIBE_STRUCT(SettingsState, (),
                      (timeFormat, showConnecting, showError, showQrScanner, zorvConnectionStatus,
                       enableReceiveNotifications, showVpnWarning, showConnectionSuccessfulAlert, fullScreen,
                       connectionConfigs, currentConnectionConfig, pendingDeleteConfig, offersManageAccount,
                       offersLanguageSettings, offersVpnSettings))

}  // namespace tallyvane::views::settings
