/*
 * Checks that a PendingTaskView encodes to a JSON object holding its id and decodes back to an
 * equal route, and that an object without that id raises a decoding error.
 */
#include "core/utility/Json.h"
#include "core/utility/JsonErrors.h"
#include "core/views/Routes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace tallyvane::views {
namespace {

struct RouteCase {
    const char* name;
    std::string pendingTaskId;
    std::string json;
};

class PendingTaskViewRouteTest : public ::testing::TestWithParam<RouteCase> {};

// The id is required, not non-empty: an empty one travels like any other.
TEST_P(PendingTaskViewRouteTest, TravelsAsAnObjectWithTheRequestIdAndBack) {
    const PendingTaskView route{GetParam().pendingTaskId};
    EXPECT_EQ(utility::jsonConfig.encode(route), GetParam().json);
    EXPECT_EQ(utility::jsonConfig.decode<PendingTaskView>(GetParam().json), route);
    EXPECT_EQ(PendingTaskView{GetParam().pendingTaskId}, route);
    // Adding one character gives a different route even for the empty id, where "" is compared
    // with "x"; an equality that ignored the id would pass the checks above.
    EXPECT_NE(PendingTaskView{GetParam().pendingTaskId + "x"}, route);
}

INSTANTIATE_TEST_SUITE_P(Ids, PendingTaskViewRouteTest,
                         ::testing::Values(RouteCase{"Plain", "p-7", R"({"pendingTaskId":"p-7"})"},
                                           RouteCase{"Empty", "", R"({"pendingTaskId":""})"},
                                           RouteCase{"Quoted", "a\"b", R"({"pendingTaskId":"a\"b"})"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PendingTaskViewRouteDecodeTest, AnObjectWithoutTheRequestIdIsRefused) {
    try {
        utility::jsonConfig.decode<PendingTaskView>("{}");
        // FAIL records the failure and leaves the test, so a decode that succeeds cannot slip past
        // the message check below.
        FAIL() << "decoded a route without its request";
    } catch (const utility::JsonDecodingException& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("'pendingTaskId'"));
    }
}

}  // namespace
}  // namespace tallyvane::views
