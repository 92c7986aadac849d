#pragma once
// A print as the cloud delivers it, before the app turns it into a print task. A value; safe from any thread.

#include "core/models/CustomerRequest.h"
#include "core/utility/Instant.h"

#include <boost/describe/class.hpp>

#include <array>
#include <string>
#include <string_view>

namespace tallyvane::models {

struct RemotePrint {
    std::string id;
    utility::Instant createdAt;
    CustomerRequest customerRequest;
    std::string organizationId;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.RemotePrint";
    static constexpr std::array<std::string_view, 4> kRequiredFields{"id", "createdAt", "customerRequest",
                                                                     "organizationId"};

    bool operator==(const RemotePrint&) const = default;
};
BOOST_DESCRIBE_STRUCT(RemotePrint, (), (id, createdAt, customerRequest, organizationId))

}  // namespace tallyvane::models
