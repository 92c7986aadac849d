#include "core/platform/VpnCheck.h"

#include "platform/linux/VpnInterfaces.h"
#include "tests/fixtures/NetworkNamespace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tallyvane::platform {
namespace {

struct VpnCase {
    std::string name;
    std::vector<std::string> interfaces;
    bool vpn;
};

void PrintTo(const VpnCase& c, std::ostream* out) {
    *out << c.name;
}

class VpnCheckTest : public ::testing::TestWithParam<VpnCase> {};

TEST_P(VpnCheckTest, InterfaceNamesTellWhetherAVpnIsUp) {
    EXPECT_EQ(isVPNConnected(GetParam().interfaces), GetParam().vpn);
}

INSTANTIATE_TEST_SUITE_P(
    Names, VpnCheckTest,
    ::testing::Values(VpnCase{"Utun", {"lo", "en0", "utun3"}, true},
                      VpnCase{"SubstringAnywhere", {"tunnel"}, true}, VpnCase{"Tun", {"tun0"}, true},
                      VpnCase{"Tap", {"tap1"}, true}, VpnCase{"Ppp", {"eth0", "ppp0"}, true},
                      VpnCase{"Ipsec", {"ipsec0"}, true}, VpnCase{"CapitalsDoNotCount", {"TUN0"}, false},
                      VpnCase{"WireGuardDoesNotCount", {"wg0"}, false},
                      VpnCase{"Ethernet", {"lo", "eth0"}, false},
                      VpnCase{"Cellular", {"en0", "pdp_ip0"}, false}, VpnCase{"NoInterfaces", {}, false}),
    [](const ::testing::TestParamInfo<VpnCase>& info) { return info.param.name; });

// The real check reads the interfaces of the namespace it runs in; a namespace of the test's own has only
// its loopback until the test adds a tunnel.
TEST(VpnInterfacesTest, ATunnelInItsOwnNamespaceCountsUntilItIsDeleted) {
    std::string whyNot;
    auto space = fixtures::NetworkNamespace::make(whyNot);
    if (!space) GTEST_SKIP() << "no network namespace for this test: " << whyNot;

    auto vpnInside = [&space] {
        bool vpn = true;
        std::vector<std::string> names;
        EXPECT_TRUE(space->enter([&] {
            names = linux::interfaceNames();
            vpn = linux::isVPNConnected();
        }));
        return std::make_pair(vpn, names);
    };

    const auto [before, namesBefore] = vpnInside();
    EXPECT_FALSE(before);
    EXPECT_EQ(namesBefore, std::vector<std::string>{"lo"});

    if (!space->run("ip tuntap add dev tun0 mode tun")) {
        if (!std::filesystem::exists("/dev/net/tun"))
            GTEST_SKIP() << "no tun device here: /dev/net/tun is missing";
        GTEST_SKIP() << "`ip tuntap add` failed inside the namespace although /dev/net/tun is there";
    }
    const auto [withTunnel, namesWithTunnel] = vpnInside();
    EXPECT_TRUE(withTunnel);
    EXPECT_NE(std::find(namesWithTunnel.begin(), namesWithTunnel.end(), "tun0"), namesWithTunnel.end());

    ASSERT_TRUE(space->run("ip tuntap del dev tun0 mode tun"));
    EXPECT_FALSE(vpnInside().first);
}

}  // namespace
}  // namespace tallyvane::platform
