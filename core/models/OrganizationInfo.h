#pragma once
// The organization the cloud names when it accepts an access code. A value; safe from any thread.

#include <boost/describe/class.hpp>

#include <array>
#include <string>
#include <string_view>

namespace tallyvane::models {

struct OrganizationInfo {
    std::string id;
    std::string name;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.OrganizationInfo";
    static constexpr std::array<std::string_view, 2> kRequiredFields{"id", "name"};

    bool operator==(const OrganizationInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(OrganizationInfo, (), (id, name))

}  // namespace tallyvane::models
