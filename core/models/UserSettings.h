#pragma once
// Everything the user chose on this device. Every member has a default, so any stored text missing keys
// still reads. A value; safe from any thread.

#include "core/models/PrinterSettings.h"
#include "core/models/QuickAction.h"
#include "core/models/RobotServerConnectionConfig.h"
#include "core/models/TimeFormat.h"

#include <boost/describe/class.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::models {

struct UserSettings {
    TimeFormat timeFormat = TimeFormat::TWELVE_HOUR;
    std::vector<QuickAction> quickActions = defaultQuickActions();
    std::vector<RobotServerConnectionConfig> robotServerConnectionConfigs = {};
    std::optional<RobotServerConnectionConfig> currentRobotServerConnectionConfig;
    std::vector<std::string> pickupDeliverQuickItems = {"Iced water", "Fork", "Spoon", "Knife",
                                                        "Napkin",     "Menu", "Straw"};
    bool fullScreen = false;
    PrinterSettings printerSettings = {};

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.UserSettings";

    std::string toJson() const;

    bool operator==(const UserSettings&) const = default;
};
BOOST_DESCRIBE_STRUCT(UserSettings, (),
                      (timeFormat, quickActions, robotServerConnectionConfigs,
                       currentRobotServerConnectionConfig, pickupDeliverQuickItems, fullScreen,
                       printerSettings))

// Decodes stored settings; throws utility::JsonDecodingException for text that is not settings.
UserSettings JsonToUserSettings(std::string_view json);

}  // namespace tallyvane::models
