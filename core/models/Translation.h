#pragma once
// One text in three versions: for the guest, for staff and in English. A value; safe from any thread.

#include <boost/describe/class.hpp>

#include <array>
#include <string>
#include <string_view>

namespace tallyvane::models {

struct Translation {
    std::string translateForCustomer;
    std::string translateForStaff;
    std::string translateToEnglish;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.ai.Translation";
    static constexpr std::array<std::string_view, 3> kRequiredFields{
        "translateForCustomer", "translateForStaff", "translateToEnglish"};

    bool operator==(const Translation&) const = default;
};
BOOST_DESCRIBE_STRUCT(Translation, (), (translateForCustomer, translateForStaff, translateToEnglish))

}  // namespace tallyvane::models
