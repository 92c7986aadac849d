#pragma once
// The telephony service's data of the call a request was recorded from. A value; safe from any thread.

#include <boost/describe/class.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::models {

struct TwilioMetadata {
    std::optional<std::string> recordingSid;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.ai.TwilioMetadata";

    bool operator==(const TwilioMetadata&) const = default;
};
BOOST_DESCRIBE_STRUCT(TwilioMetadata, (), (recordingSid))

}  // namespace tallyvane::models
