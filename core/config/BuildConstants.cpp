/*
 * Derives the deployment's values once from the information file and keeps the replaceable printer
 * link behind a mutex.
 */
#include "core/config/BuildConstants.h"

#include "core/config/PlatformValues.h"

#include <mutex>

namespace tallyvane::config {

namespace {

struct BuyPrinterLink {
    std::mutex mutex;
    std::string link;
};

BuyPrinterLink& buyPrinterLink() {
    static BuyPrinterLink instance;
    return instance;
}

}  // namespace

// A missing or non-text key throws, so no partly filled result is returned. Only the host and the
// link depend on the environment; the other keys carry no suffix.
DeploymentValues DeploymentValues::compute(const BuildConfiguration& configuration, Environment environment) {
    DeploymentValues values;
    values.USER_SENTRY_DSN = configuration.value("USER_SENTRY_DSN");
    values.POSTHOG_KEY = configuration.value("POSTHOG_KEY");
    const std::string suffix = environment == Environment::PROD ? "_PROD" : "_DEV";
    values.GRPC_HOST = configuration.value("GRPC_HOST" + suffix);
    values.AI_PHONE_LINK = configuration.value("AI_PHONE_LINK" + suffix);
    values.POSTHOG_KEY_REF = values.POSTHOG_KEY;
    return values;
}

const DeploymentValues& deploymentValues() {
    // If compute throws, the static stays uninitialised and the next call tries again.
    static const DeploymentValues values =
        DeploymentValues::compute(BuildConfiguration::instance(), platformValues().environment);
    return values;
}

std::string BUY_PRINTER_LINK() {
    auto& shared = buyPrinterLink();
    std::lock_guard lock(shared.mutex);
    // Returns a copy made under the lock, so a later replacement does not affect the caller's
    // text.
    return shared.link;
}

void setBUY_PRINTER_LINK(std::string link) {
    auto& shared = buyPrinterLink();
    std::lock_guard lock(shared.mutex);
    shared.link = std::move(link);
}

std::vector<std::pair<std::string, std::string>> DEFAULT_RC_VALUES() {
    return {{std::string(RC_BUY_PRINTER_LINK), BUY_PRINTER_LINK()}};
}

}  // namespace tallyvane::config
