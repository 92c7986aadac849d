#pragma once
// The build's constants: fixed values known at compile time, and the deployment's hosts and keys, read from
// the app's information file on first use. The remote-configuration link is the one value that changes
// later; it is guarded, so any thread may read it while the remote configuration replaces it.

#include "core/config/BuildConfiguration.h"
#include "core/config/Environment.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyvane::config {

inline constexpr std::chrono::seconds GRPC_DEADLINE{15};
inline constexpr std::string_view RC_BUY_PRINTER_LINK = "BUY_PRINTER_LINK";
inline constexpr std::int64_t POLLING_INTERVAL = 1000;
inline constexpr std::int32_t NUMBER_OF_TRAYS = 3;
inline constexpr bool ENABLE_SECURE_SERVER = true;
inline constexpr bool ENABLE_AUTO_SIGN_OUT_ON_GRPC_UNAUTHENTICATED = true;
inline constexpr bool CUSTOMER_PRINT_TEXT_ALWAYS_ENGLISH = true;
inline constexpr bool DELETE_ALL_OLD_PRINT_TASK_ON_CREATE = false;
inline constexpr bool SKIP_PRINT = false;
inline constexpr std::string_view VELMORA_DB = "DB";

// The information-file values and the constants derived from them.
struct DeploymentValues {
    std::string USER_SENTRY_DSN;
    std::string POSTHOG_KEY;
    std::string GRPC_HOST;
    std::string AI_PHONE_LINK;
    std::string POSTHOG_KEY_REF;

    // Reads "USER_SENTRY_DSN", "POSTHOG_KEY", then the host and link of `environment`
    // ("GRPC_HOST_DEV" or "GRPC_HOST_PROD", "AI_PHONE_LINK_DEV" or "AI_PHONE_LINK_PROD").
    static DeploymentValues compute(const BuildConfiguration& configuration, Environment environment);
};

// The process-wide values, computed on first use.
const DeploymentValues& deploymentValues();
inline const std::string& USER_SENTRY_DSN() {
    return deploymentValues().USER_SENTRY_DSN;
}
inline const std::string& POSTHOG_KEY() {
    return deploymentValues().POSTHOG_KEY;
}
inline const std::string& GRPC_HOST() {
    return deploymentValues().GRPC_HOST;
}
inline const std::string& AI_PHONE_LINK() {
    return deploymentValues().AI_PHONE_LINK;
}
inline const std::string& POSTHOG_KEY_REF() {
    return deploymentValues().POSTHOG_KEY_REF;
}

// "" until the remote configuration stores a link.
std::string BUY_PRINTER_LINK();
void setBUY_PRINTER_LINK(std::string link);
// The remote-configuration defaults, built anew from the current link on every call.
std::vector<std::pair<std::string, std::string>> DEFAULT_RC_VALUES();

}  // namespace tallyvane::config
