#pragma once
// Asks the store's lookup service whether a newer version of the app is listed. Holds nothing between
// calls; each call makes one request. The call blocks its thread while the request is in flight, so it
// runs on an I/O worker, never on the UI thread.

#include "core/http/Http.h"
#include "core/resources/IStringTable.h"

#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>

namespace tallyvane::update {

// A reply that could not be used; the message is the user-facing text from the string tables.
class UpdateCheckException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The installation cannot ask at all: it has no store id, or its own version is unknown.
class UpdateCheckUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AppStoreUpdateChecker {
public:
    struct Options {
        // Scheme and host of the lookup service; "/lookup?bundleId=" and the bundle id are appended.
        std::string lookupBaseUrl = "https://itunes.apple.com";
        std::optional<std::string> bundleId;
        // The installed version text.
        std::optional<std::string> currentVersionNumber;

        // The settings TALLYVANE_UPDATE_LOOKUP_URL and TALLYVANE_BUNDLE_ID over the defaults.
        static Options fromEnvironment(std::optional<std::string> currentVersionNumber);
    };

    AppStoreUpdateChecker(const http::Http& http, const resources::IStringTable& strings, Options options);

    // True when the store lists a version newer than the installed one. Throws UpdateCheckException with
    // the user-facing text, the client's HttpException, or UpdateCheckUnavailable when the bundle id or the
    // installed version is unknown.
    bool isNewVersionAvailable(std::stop_token stop = {}) const;

private:
    const http::Http& m_http;
    const resources::IStringTable& m_strings;
    Options m_options;
};

}  // namespace tallyvane::update
