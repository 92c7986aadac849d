#pragma once
// The state of the about page: the version text of the running app ("" until the view model has set it), and
// whether the update dialogs offer the downloads page (not until a web base address is set that the desktop
// can open).

#include <boost/describe/class.hpp>

#include <string>
#include <string_view>

namespace tallyvane::views::about {

struct AboutState {
    static constexpr std::string_view kSerialName = "AboutState";
    std::string version;
    bool offersDownloads = false;
    bool operator==(const AboutState&) const = default;
};
BOOST_DESCRIBE_STRUCT(AboutState, (), (version, offersDownloads))

}  // namespace tallyvane::views::about
