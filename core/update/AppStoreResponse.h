#pragma once
// The store's whole lookup reply; keys the store sends beyond these are ignored.

#include "core/update/AppStoreResult.h"

#include <boost/describe/class.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::update {

struct AppStoreResponse {
    std::int32_t resultCount = 0;
    std::vector<AppStoreResult> results;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.utils.AppStoreResponse";
    static constexpr std::array<std::string_view, 2> kRequiredFields{"resultCount", "results"};
    bool operator==(const AppStoreResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(AppStoreResponse, (), (resultCount, results))

// "AppStoreResponse(resultCount=1, results=[AppStoreResult(version=2.0.0)])"
std::string toString(const AppStoreResponse& response);

}  // namespace tallyvane::update
