/*
 * Checks three questions asked about a saved connection: whether it can reach a robot server,
 * whether it has an access code, and whether two connections mean the same venue. The functions
 * are called directly on literal configurations, so there is no setup, no shared state and no
 * order between the cases.
 */
#include "core/upkeep/ConnectionConfigTerms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tallyvane::upkeep {
namespace {

using models::RobotServerConnectionConfig;

// The two flags are independent: a configuration may satisfy both rules, one of them or neither.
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

// A robot server needs a service name and a password that are both more than white space, so the
// password " \t" fails like a missing one. An access code neither helps nor prevents that: with
// all three texts set, both answers are true.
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

struct VenueCase {
    std::string name;
    std::optional<RobotServerConnectionConfig> a;
    std::optional<RobotServerConnectionConfig> b;
    bool same;
};

class SameVenueTest : public ::testing::TestWithParam<VenueCase> {};

// A venue is its server's name and its access code; what staff may change about a saved connection (its
// name, password, the organization learnt later) leaves it the same venue.
TEST_P(SameVenueTest, IsTheServiceNameAndTheAccessCode) {
    EXPECT_EQ(isSameVenue(GetParam().a, GetParam().b), GetParam().same);
    // The order of the arguments must not matter, and this also covers an absent configuration on
    // either side.
    EXPECT_EQ(isSameVenue(GetParam().b, GetParam().a), GetParam().same);
}

// Has no access code and no organization, so the cases below can add one thing at a time and see
// whether the venue changes.
const RobotServerConnectionConfig kVenueA{.serviceName = "Zorv A", .password = "pw", .name = "Bar"};

// Two absent configurations count as the same venue, an absent and a present one don't. Changing
// the password, name and organization of Zorv A keeps the venue; adding the access code AC to it
// makes another one, as does going from AC-1 to AC-2.
INSTANTIATE_TEST_SUITE_P(
    Venues, SameVenueTest,
    ::testing::Values(
        VenueCase{"BothAbsent", std::nullopt, std::nullopt, true},
        VenueCase{"OneAbsent", kVenueA, std::nullopt, false},
        VenueCase{"OtherServer", kVenueA,
                  RobotServerConnectionConfig{.serviceName = "Zorv B", .password = "pw"}, false},
        VenueCase{
            "NewPasswordNameAndOrganization", kVenueA,
            RobotServerConnectionConfig{
                .serviceName = "Zorv A", .password = "new", .name = "Terrace", .organizationId = "org-1"},
            true},
        VenueCase{"AccessCodeAdded", kVenueA,
                  RobotServerConnectionConfig{.serviceName = "Zorv A", .password = "pw", .accessCode = "AC"},
                  false},
        VenueCase{"OtherAccessCode", RobotServerConnectionConfig{.accessCode = "AC-1"},
                  RobotServerConnectionConfig{.accessCode = "AC-2"}, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::upkeep
