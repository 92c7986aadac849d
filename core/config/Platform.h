#pragma once
// The platform a build runs on; this one is Linux. Code that branches on the platform treats Linux as
// described beside each branch (full-screen switch as on Android, no local-network permission).

#include <string_view>

namespace tallyvane::config {

enum class Platform { Android, iOS, Linux };

constexpr std::string_view toString(Platform platform) {
    switch (platform) {
        case Platform::Android:
            return "Android";
        case Platform::iOS:
            return "iOS";
        case Platform::Linux:
            return "Linux";
    }
    return "Linux";
}

}  // namespace tallyvane::config
