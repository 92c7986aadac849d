#include "core/upkeep/ConnectionConfigTerms.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyvane::upkeep {
namespace {

using models::RobotServerConnectionConfig;

struct ConfigRuleCase {
    std::string name;
    RobotServerConnectionConfig config;
    bool robotServer;
    bool accessCode;
};

class ConfigurationTermsTest : public ::testing::TestWithParam<ConfigRuleCase> {};

TEST_P(ConfigurationTermsTest, BlankTextsCountAsMissing) {
    EXPECT_EQ(isRobotServerConfig(GetParam().config), GetParam().robotServer);
    EXPECT_EQ(hasAccessCode(GetParam().config), GetParam().accessCode);
}

INSTANTIATE_TEST_SUITE_P(
    Terms, ConfigurationTermsTest,
    ::testing::Values(
        ConfigRuleCase{"ServiceAndPassword", {.serviceName = "Zorv", .password = "pw"}, true, false},
        ConfigRuleCase{"BlankPassword", {.serviceName = "Zorv", .password = " \t"}, false, false},
        ConfigRuleCase{"EmptyServiceName", {.serviceName = "", .password = "pw"}, false, false},
        ConfigRuleCase{"AccessCodeOnly", {.accessCode = "AC"}, false, true},
        ConfigRuleCase{"BlankAccessCode", {.accessCode = "  "}, false, false},
        ConfigRuleCase{"Both", {.serviceName = "Zorv", .password = "pw", .accessCode = "AC"}, true, true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::upkeep
