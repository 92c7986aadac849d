#pragma once
// The address and Basic authorization of a request's call recording at the telephony service. Identifiers
// that are not plain letters and digits are refused, so nothing foreign reaches an authenticated request.
// A value; the authorization never appears in its text form. Safe from any thread.

#include "core/models/CustomerRequest.h"
#include "core/models/TwAuth.h"

#include <boost/describe/class.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::models {

struct RecordingRequest {
    std::string url;
    // The value of the "Authorization" header.
    std::string authorization;

    static constexpr std::string_view kSerialName = "RecordingRequest";
    static constexpr std::array<std::string_view, 1> kSecretFields{"authorization"};

    bool operator==(const RecordingRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(RecordingRequest, (), (url, authorization))

inline constexpr std::string_view kDefaultRecordingApiBase = "https://api.twilio.com";

// The recording of the request, or nothing when it has none, when no credentials are held (logged) or when
// an identifier is not [A-Za-z0-9]+ (logged).
std::optional<RecordingRequest> makeRecordingRequest(const CustomerRequest& request,
                                                     const std::optional<TwAuth>& auth,
                                                     std::string_view apiBase = kDefaultRecordingApiBase);

}  // namespace tallyvane::models
