#pragma once
// What the generated cloud messages lack: the builders the clients use, equality that ignores presence flags,
// the text form used in log lines (the recording key secret never appears), and the parse of
// GetPrintsResponse, where a repeated `auth` replaces the earlier one instead of being merged into it.
// Pure functions; safe from any thread.

#include "auth.pb.h"
#include "contact.pb.h"
#include "print.pb.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::cloud {

// A request from the builders always carries its cursor field, empty when none is given.
print::GetPrintsRequest getPrintsRequest(const std::optional<std::string>& startId);
contact::AddMobileRequest addMobileRequest(const std::optional<std::string>& firebasePushNotificationToken);

// Throws std::invalid_argument("Protocol message ...") on a malformed buffer. Unknown fields are kept in
// arrival order; a zero tag ends the input.
print::GetPrintsResponse parseGetPrintsResponse(std::string_view bytes);

// Field by field, unknown fields included; whether an optional field was set takes no part.
bool messagesEqual(const google::protobuf::Message& a, const google::protobuf::Message& b);
// Agrees with messagesEqual: equal messages hash alike.
std::size_t messageHash(const google::protobuf::Message& message);

// "PrintItem{id=7, created_at=, ..., unknownFields=[]}"; a RecordingAuth leaves tw_key_secret out entirely,
// and a print's customer_request shows only its length.
std::string toText(const google::protobuf::Message& message);

}  // namespace tallyvane::cloud

namespace print {
inline bool operator==(const GetPrintsResponse& a, const GetPrintsResponse& b) {
    return tallyvane::cloud::messagesEqual(a, b);
}
inline bool operator==(const GetPrintsRequest& a, const GetPrintsRequest& b) {
    return tallyvane::cloud::messagesEqual(a, b);
}
inline bool operator==(const PrintItem& a, const PrintItem& b) {
    return tallyvane::cloud::messagesEqual(a, b);
}
inline bool operator==(const RecordingAuth& a, const RecordingAuth& b) {
    return tallyvane::cloud::messagesEqual(a, b);
}
}  // namespace print
