#pragma once
// A path a robot follows, in the robot vendor's route model: a name and its points, plus the backup copy
// the points are restored from. A value; the two point lists may be changed in place by their owner.

#include "core/utility/Json.h"

#include <boost/describe/class.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::models {

struct Route {
    using Point = std::vector<double>;

    std::string routeName;
    std::vector<Point> pointList = {};
    // Unless given, a copy of the final pointList (also when read from JSON without it).
    std::vector<Point> backupPointList = pointList;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.vendor.request.model.Route";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"routeName"};

    // Restores pointList from backupPointList.
    void resetPointsList();

    // "Route{name='Loop', pointList=[[1.0, 2.0]]}"; the backup points are left out.
    std::string textForm() const;

    void completeJsonDefaults(const utility::JsonPresence& present) {
        if (!present.has("backupPointList")) backupPointList = pointList;
    }

    bool operator==(const Route&) const = default;
};
BOOST_DESCRIBE_STRUCT(Route, (), (routeName, pointList, backupPointList))

}  // namespace tallyvane::models
