/*
 * Checks how a host text and an optional separate port are joined into one channel target. Each
 * table row runs as its own test, which passes both to grpcTarget and compares the whole returned
 * string.
 */
#include "core/cloud/GrpcClientFrame.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tallyvane::cloud {
namespace {

struct TargetCase {
    // Becomes part of the test name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::string host;
    std::optional<int> port;
    std::string target;
};

class GrpcTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(GrpcTargetTest, HostTextBecomesOneChannelTarget) {
    EXPECT_EQ(grpcTarget(GetParam().host, GetParam().port), GetParam().target);
}

// A separate port replaces the one in the host text: localhost:50051 with 8443 gives
// localhost:8443. With neither, 443 is appended.
INSTANTIATE_TEST_SUITE_P(
    Hosts, GrpcTargetTest,
    ::testing::Values(
        TargetCase{"NameGetsTheTlsPort", "api.example.com", std::nullopt, "api.example.com:443"},
        TargetCase{"NameKeepsItsOwnPort", "localhost:50051", std::nullopt, "localhost:50051"},
        TargetCase{"ExplicitPortWins", "localhost:50051", 8443, "localhost:8443"},
        TargetCase{"ExplicitPortOnABareName", "127.0.0.1", 40123, "127.0.0.1:40123"},
        TargetCase{"Ipv4KeepsItsPort", "10.0.0.5:9000", std::nullopt, "10.0.0.5:9000"},
        TargetCase{"BracketedIpv6GetsTheTlsPort", "[::1]", std::nullopt, "[::1]:443"},
        TargetCase{"BracketedIpv6KeepsItsPort", "[2001:db8::7]:50051", std::nullopt, "[2001:db8::7]:50051"},
        TargetCase{"BracketedIpv6WithAnExplicitPort", "[::1]:50051", 8443, "[::1]:8443"},
        TargetCase{"BareIpv6IsBracketed", "2001:db8::7", std::nullopt, "[2001:db8::7]:443"},
        TargetCase{"EmptyPortIsNoPort", "api.example.com:", std::nullopt, "api.example.com:443"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::cloud
