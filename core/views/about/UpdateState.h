#pragma once
// The outcome of the update checks and the dialogs they open. `newUpdateAvailable` keeps the answer of the
// last check that succeeded (absent before the first); the other fields are the dialogs.

#include <boost/describe/class.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::views::about {

struct UpdateState {
    static constexpr std::string_view kSerialName = "UpdateState";
    std::optional<bool> newUpdateAvailable;
    bool showYouHaveLatestVersionAlert = false;
    // The update-manually dialog, shown while present: the failure text of a check with alerts.
    std::optional<std::string> errorMsg;
    // With errorMsg: the check could not be made at all (no store id here), so the dialog says that this
    // installation cannot check, not that an update failed.
    bool checkUnavailable = false;
    bool showUpdateAvailableAlert = false;
    bool operator==(const UpdateState&) const = default;
};
BOOST_DESCRIBE_STRUCT(UpdateState, (),
                      (newUpdateAvailable, showYouHaveLatestVersionAlert, errorMsg, checkUnavailable,
                       showUpdateAvailableAlert))

}  // namespace tallyvane::views::about
