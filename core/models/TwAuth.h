#pragma once
// The call-recording service's credentials, delivered at run time. The key secret never appears in a text
// form, a log line or storage of ours. A value; safe from any thread.

#include <boost/describe/class.hpp>

#include <array>
#include <string>
#include <string_view>

namespace tallyvane::models {

struct TwAuth {
    std::string twAccountSid;
    std::string twKeySid;
    std::string twKeySecret;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.TwAuth";
    static constexpr std::array<std::string_view, 3> kRequiredFields{"twAccountSid", "twKeySid",
                                                                     "twKeySecret"};
    static constexpr std::array<std::string_view, 1> kSecretFields{"twKeySecret"};

    bool operator==(const TwAuth&) const = default;
};
BOOST_DESCRIBE_STRUCT(TwAuth, (), (twAccountSid, twKeySid, twKeySecret))

}  // namespace tallyvane::models
