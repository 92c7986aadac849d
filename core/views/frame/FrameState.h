#pragma once
// What the frame around every screen shows: the status row (print icon, battery, clock), the two connection
// banners and the robot-server band. An immutable value.

#include "core/models/LinkProblem.h"
#include "core/models/ZorvClientConnectionStatusEnum.h"

#include <boost/describe/class.hpp>

#include <string>
#include <string_view>

namespace tallyvane::views::frame {

struct FrameState {
    static constexpr std::string_view kSerialName = "FrameState";

    // The receipt printer reports CONNECTED: the print icon shows.
    bool printerConnected = false;
    // The user's full-screen setting: the battery and the clock show.
    bool fullScreen = false;
    // The time of day in the user's clock format; empty while full screen is off and until the first pass.
    std::string currentTime;
    // A robot server is selected and the device is not on Wi-Fi.
    bool showNoWifiBanner = false;
    // No robot server is selected and the device has no network at all.
    bool showNoInternetBanner = false;
    // The selected connection is a robot-server connection, so the band with the link's state shows.
    bool showConnectionBand = false;
    models::ZorvClientConnectionStatusEnum linkStatus = models::ZorvClientConnectionStatusEnum::DISCONNECTED;
    // Why the link is down, for the band to say: NONE unless the link is DISCONNECTED and the last attempt
    // to reach the server told why.
    models::LinkProblem linkProblem = models::LinkProblem::NONE;
    // Published by the battery reader: the level in percent (-1 while unknown) and whether it charges.
    double batteryLevel = -1.0;
    bool batteryCharging = false;
    // What the battery pill draws for that level: its digits (none while unknown) and its fill, 0 to 1.
    std::string batteryText;
    double batteryFill = 0.0;
    // False on a machine without a battery: no pill is drawn.
    bool hasBattery = true;
    // The oldest pushed message that no desktop notification could show, until dismissed.
    bool showMessage = false;
    std::string messageTitle;
    std::string messageText;

    bool operator==(const FrameState&) const = default;
};
BOOST_DESCRIBE_STRUCT(FrameState, (),
                      (printerConnected, fullScreen, currentTime, showNoWifiBanner, showNoInternetBanner,
                       showConnectionBand, linkStatus, linkProblem, batteryLevel, batteryCharging,
                       batteryText, batteryFill, hasBattery, showMessage, messageTitle, messageText))

}  // namespace tallyvane::views::frame
