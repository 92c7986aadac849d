#pragma once
// One saved connection: to the venue's robot server (service name and password), to the organization's
// cloud account (access code), or both. Its JSON text is the QR connection code. The password and the
// access code never appear in its text form. A value; safe from any thread.

#include <boost/describe/class.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::models {

struct RobotServerConnectionConfig {
    std::optional<std::string> serviceName;
    std::optional<std::string> password;
    std::optional<std::string> accessCode;
    std::optional<std::string> name;
    std::optional<std::string> organizationId;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.RobotServerConnectionConfig";
    static constexpr std::array<std::string_view, 2> kSecretFields{"password", "accessCode"};

    // The QR connection code of this connection: its non-null fields, compact.
    std::string toJson() const;

    bool operator==(const RobotServerConnectionConfig&) const = default;
};
BOOST_DESCRIBE_STRUCT(RobotServerConnectionConfig, (),
                      (serviceName, password, accessCode, name, organizationId))

}  // namespace tallyvane::models
