#pragma once
// One entry of the store's lookup reply; only its version is read.

#include <boost/describe/class.hpp>

#include <array>
#include <string>
#include <string_view>

namespace tallyvane::update {

struct AppStoreResult {
    std::string version;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.utils.AppStoreResult";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"version"};
    bool operator==(const AppStoreResult&) const = default;
};
BOOST_DESCRIBE_STRUCT(AppStoreResult, (), (version))

// "AppStoreResult(version=2.0.0)"
std::string toString(const AppStoreResult& result);

}  // namespace tallyvane::update
