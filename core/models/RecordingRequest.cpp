/*
 * Turns a guest request and the held credentials into the URL and Basic header for its call
 * recording. Each missing or unsuitable input ends the work early with nothing.
 */
#include "core/models/RecordingRequest.h"

#include "core/utility/Base64.h"
#include "core/utility/Log.h"

#include <algorithm>

namespace tallyvane::models {

namespace {

bool isPlainIdentifier(std::string_view text) {
    // The empty check is needed because all_of is true for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

}  // namespace

std::optional<RecordingRequest> makeRecordingRequest(const CustomerRequest& request,
                                                     const std::optional<TwAuth>& auth,
                                                     std::string_view apiBase) {
    // A request without a recording is an ordinary case, so unlike the two refusals below it is
    // not logged.
    if (!request.metadata || !request.metadata->twilio || !request.metadata->twilio->recordingSid)
        return std::nullopt;
    if (!auth) {
        utility::Log::w("No recording auth available, cannot set recording URL");
        return std::nullopt;
    }
    const std::string& recordingSid = *request.metadata->twilio->recordingSid;
    // Both identifiers go into the URL path unescaped, where a "/" or "?" would change which
    // resource is addressed.
    if (!isPlainIdentifier(recordingSid) || !isPlainIdentifier(auth->twAccountSid)) {
        utility::Log::w(
            "Recording or account identifier is not plain letters and digits, cannot set recording URL");
        return std::nullopt;
    }
    // Basic authorization is the Base64 of key and secret joined by a colon: "a" and "b" give
    // "YTpi".
    return RecordingRequest{
        std::string(apiBase) + "/2010-04-01/Accounts/" + auth->twAccountSid + "/Recordings/" + recordingSid,
        "Basic " + utility::encodeBase64(auth->twKeySid + ":" + auth->twKeySecret),
    };
}

}  // namespace tallyvane::models
