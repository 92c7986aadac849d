#include "core/models/RecordingRequest.h"

#include "core/utility/Log.h"

#include <openssl/evp.h>

#include <algorithm>

namespace tallyvane::models {

namespace {

bool isPlainIdentifier(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

std::string base64(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

}  // namespace

std::optional<RecordingRequest> makeRecordingRequest(const CustomerRequest& request,
                                                     const std::optional<TwAuth>& auth,
                                                     std::string_view apiBase) {
    if (!request.metadata || !request.metadata->twilio || !request.metadata->twilio->recordingSid)
        return std::nullopt;
    if (!auth) {
        utility::Log::w("No recording auth available, cannot set recording URL");
        return std::nullopt;
    }
    const std::string& recordingSid = *request.metadata->twilio->recordingSid;
    if (!isPlainIdentifier(recordingSid) || !isPlainIdentifier(auth->twAccountSid)) {
        utility::Log::w(
            "Recording or account identifier is not plain letters and digits, cannot set recording URL");
        return std::nullopt;
    }
    return RecordingRequest{
        std::string(apiBase) + "/2010-04-01/Accounts/" + auth->twAccountSid + "/Recordings/" + recordingSid,
        "Basic " + base64(auth->twKeySid + ":" + auth->twKeySecret),
    };
}

}  // namespace tallyvane::models
