#pragma once
// Data of the phone call through which a request was recorded. A value; safe from any thread.

#include "core/models/TwilioMetadata.h"

#include <boost/describe/class.hpp>

#include <optional>
#include <string_view>

namespace tallyvane::models {

struct CustomerRequestMetadata {
    std::optional<TwilioMetadata> twilio;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.ai.CustomerRequestMetadata";

    bool operator==(const CustomerRequestMetadata&) const = default;
};
BOOST_DESCRIBE_STRUCT(CustomerRequestMetadata, (), (twilio))

}  // namespace tallyvane::models
