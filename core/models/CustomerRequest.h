#pragma once
// A guest's request as the robot recorded it. context and requiresStaff, unless given, are derived from
// the members before them, when built and when read from JSON; a copy keeps them as they are.
// A value; safe from any thread.

#include "core/models/CustomerInfo.h"
#include "core/models/CustomerRequestMetadata.h"
#include "core/models/Location.h"
#include "core/models/RequestItems.h"
#include "core/models/Translation.h"
#include "core/utility/Instant.h"
#include "core/utility/Json.h"
#include "core/utility/RandomId.h"

#include <boost/describe/class.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::models {

struct CustomerRequest {
    utility::Instant createdAt = utility::getCurrentInstant();
    RequestItems requestItems = {};
    std::optional<CustomerInfo> customerInfo;
    Translation summary;
    std::string context = summary.translateToEnglish;
    std::optional<Location> lastLocation;
    std::optional<Location> locationRequestShouldBeSentTo;
    std::optional<Location> targetLocation;
    bool requiresStaff = defaultRequiresStaff(requestItems, customerInfo);
    std::optional<CustomerRequestMetadata> metadata;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.ai.CustomerRequest";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"summary"};

    // A non-orderable item, or a kind of request that staff serve in person, needs staff.
    static bool defaultRequiresStaff(const RequestItems& items, const std::optional<CustomerInfo>& info);

    void completeJsonDefaults(const utility::JsonPresence& present) {
        if (!present.has("context")) context = summary.translateToEnglish;
        if (!present.has("requiresStaff")) requiresStaff = defaultRequiresStaff(requestItems, customerInfo);
    }

    bool operator==(const CustomerRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(CustomerRequest, (),
                      (createdAt, requestItems, customerInfo, summary, context, lastLocation,
                       locationRequestShouldBeSentTo, targetLocation, requiresStaff, metadata))

}  // namespace tallyvane::models
