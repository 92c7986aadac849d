/*
 * Checks that a RobotTasksView survives a round trip through JSON under the key robotId, and that
 * decoding refuses an object lacking that key.
 */
#include "core/utility/Json.h"
#include "core/utility/JsonErrors.h"
#include "core/views/Routes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::views {
namespace {

TEST(RobotTasksViewRouteTest, TravelsAsAnObjectWithTheRobotIdAndBack) {
    const RobotTasksView route{"r-7"};
    const std::string json = utility::jsonConfig.encode(route);
    EXPECT_EQ(json, R"({"robotId":"r-7"})");
    EXPECT_EQ(utility::jsonConfig.decode<RobotTasksView>(json), route);
    EXPECT_EQ(routeText(Route{route}), "RobotTasksView(robotId=r-7)");
    EXPECT_NE(RobotTasksView{"r-7"}, RobotTasksView{"r-8"});
}

TEST(RobotTasksViewRouteTest, AnObjectWithoutTheRobotIdIsRefused) {
    try {
        utility::jsonConfig.decode<RobotTasksView>("{}");
        // Reached when decode returns normally. An exception of another type would pass the catch
        // below and fail the test as well.
        FAIL() << "decoded a route without its robot";
    } catch (const utility::JsonDecodingException& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("'robotId'"));
    }
}

}  // namespace
}  // namespace tallyvane::views
