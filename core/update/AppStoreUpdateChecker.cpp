/*
 * Sends one lookup request and tells whether the first version listed is newer than the installed
 * one. isNewVersionAvailable() rejects missing settings, percent-encodes the bundle id into the
 * URL, fetches and decodes the reply, and compares versions. Failures leave as exceptions and are
 * logged on the way out. Options are fixed at construction, while the HTTP client and the string
 * table are held by reference and have to outlive the checker.
 */
#include "core/update/AppStoreUpdateChecker.h"

#include "core/resources/Res.h"
#include "core/update/AppStoreResponse.h"
#include "core/update/VersionOrder.h"
#include "core/utility/Json.h"
#include "core/utility/Log.h"
#include "core/utility/Utility.h"

#include <cstdlib>

namespace tallyvane::update {

namespace {

using utility::Log;
using utility::readableMessage;

// The bundle id goes into a query: anything beyond the unreserved characters is percent-encoded.
std::string encodeQueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Unsigned, so a byte of 0x80 or more gives indexes 0 to 15 below instead of negative ones. A
    // slash, 0x2F, becomes %2F; a two-byte UTF-8 character becomes two such groups.
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            encoded.push_back(static_cast<char>(c));
        } else {
            encoded += {'%', kHex[c >> 4], kHex[c & 0x0F]};
        }
    }
    return encoded;
}

}  // namespace

AppStoreUpdateChecker::Options AppStoreUpdateChecker::Options::fromEnvironment(
    std::optional<std::string> currentVersionNumber) {
    Options options;
    // An empty variable counts as unset, so the default address stays.
    if (const char* url = std::getenv("TALLYVANE_UPDATE_LOOKUP_URL"); url && *url)
        options.lookupBaseUrl = url;
    if (const char* bundle = std::getenv("TALLYVANE_BUNDLE_ID"); bundle && *bundle) options.bundleId = bundle;
    options.currentVersionNumber = std::move(currentVersionNumber);
    return options;
}

AppStoreUpdateChecker::AppStoreUpdateChecker(const http::Http& http, const resources::IStringTable& strings,
                                             Options options)
    : m_http(http), m_strings(strings), m_options(std::move(options)) {}

bool AppStoreUpdateChecker::isNewVersionAvailable(std::stop_token stop) const {
    const auto& bundleId = m_options.bundleId;
    const auto& currentVersionNumber = m_options.currentVersionNumber;
    // Checked ahead of the try block, so this case sends no request and is logged once.
    if (!bundleId || bundleId->empty() || !currentVersionNumber || currentVersionNumber->empty()) {
        Log::e("bundleID or currentVersionNumber is null");
        throw UpdateCheckUnavailable("bundleID or currentVersionNumber is null");
    }
    const std::string url = m_options.lookupBaseUrl + "/lookup?bundleId=" + encodeQueryValue(*bundleId);

    try {
        const std::string tag = "GET " + url;
        AppStoreResponse response;
        try {
            Log::i("Sending GET request to: " + url, nullptr, tag);
            http::HttpResponse reply = m_http.get(url, stop);
            Log::i("Status code: " + std::to_string(reply.statusCode), nullptr, tag);
            Log::i("Response: " + reply.body, nullptr, tag);

            // Tested before decoding, since an error page need not be JSON and would otherwise be
            // reported as a parse failure.
            if (reply.statusCode < 200 || reply.statusCode > 299) {
                std::string text =
                    m_strings.getString(resources::Res::string::an_error_occurred_with_response_code_body,
                                        {std::to_string(reply.statusCode), reply.body});
                Log::e(text, nullptr, tag);
                throw UpdateCheckException(text);
            }
            try {
                response = utility::jsonConfig.decode<AppStoreResponse>(reply.body);
            } catch (const utility::JsonDecodingException&) {
                Log::e("Error occurred: " + readableMessage(std::current_exception()),
                       std::current_exception(), tag);
                throw UpdateCheckException(m_strings.getString(
                    resources::Res::string::failed_to_parse_input_data_to_type_please_try_again,
                    {"AppStoreResponse"}));
            }
        } catch (...) {
            // Adds the request's tag to request, status and decoding failures alike, then rethrows
            // unchanged; the outer handler logs them again. A bad status or an undecodable body,
            // already logged where it was found, thus appears three times.
            Log::e("Error occurred: " + readableMessage(std::current_exception()), std::current_exception(),
                   tag);
            throw;
        }

        if (response.results.empty())
            throw UpdateCheckException(
                m_strings.getString(resources::Res::string::error_unable_to_lookup_version, {}));
        // Below zero means the installed version sorts first: equal versions, or an installed one
        // ahead of the store, give false.
        return compareVersions(*currentVersionNumber, response.results.front().version) < 0;
    } catch (...) {
        Log::e("Error checking for app update", std::current_exception());
        throw;
    }
}

}  // namespace tallyvane::update
