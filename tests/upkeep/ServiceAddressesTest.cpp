/*
 * Checks the helpers that make network addresses comparable as plain text. One reduces an address
 * to a single spelling, and the other applies this to a service's announced addresses and the
 * looked-up one, gathering them in a set. The supervisor's address check depends on both giving
 * equal text for equal addresses.
 */
#include "core/upkeep/ServiceAddresses.h"

#include <gtest/gtest.h>

namespace tallyvane::upkeep {
namespace {

// The text as it may arrive and the one spelling it must be reduced to.
struct SpellingCase {
    std::string name;
    std::string text;
    std::string normalised;
};

class NormalisedAddressTest : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(NormalisedAddressTest, GivesOneSpellingPerAddress) {
    EXPECT_EQ(normalisedAddress(GetParam().text), GetParam().normalised);
}

// A zone names a local interface and is dropped, and a mapped IPv4 address becomes plain IPv4.
// Text that is no address, such as a host name, is kept but put in lower case.
INSTANTIATE_TEST_SUITE_P(Spellings, NormalisedAddressTest,
                         ::testing::Values(SpellingCase{"Ipv4", "10.77.0.1", "10.77.0.1"},
                                           SpellingCase{"Ipv4WithSpaces", " 10.77.0.1\n", "10.77.0.1"},
                                           SpellingCase{"Ipv6UpperCase", "FD00:0:0:0:0:0:0:1", "fd00::1"},
                                           SpellingCase{"Ipv6Brackets", "[fd00::1]", "fd00::1"},
                                           SpellingCase{"Ipv6Zone", "fe80::1%eth0", "fe80::1"},
                                           SpellingCase{"MappedIpv4", "::ffff:10.77.0.1", "10.77.0.1"},
                                           SpellingCase{"HostName", "Zorv.Local", "zorv.local"},
                                           SpellingCase{"Empty", "", ""}),
                         [](const auto& info) { return info.param.name; });

TEST(AnnouncedAddressesTest, JoinsEveryAnnouncedAddressAndTheLookedUpOne) {
    auto service = models::MdnsServiceInfo::fromResolved("Zorv", "_http._tcp.", "zorv.local", 8443,
                                                         {"10.77.0.1", "FD00::1", ""});
    EXPECT_EQ(announcedAddresses(service, std::string("::ffff:10.77.0.2")),
              (std::set<std::string>{"10.77.0.1", "10.77.0.2", "fd00::1"}));
    EXPECT_EQ(announcedAddresses(service, std::nullopt), (std::set<std::string>{"10.77.0.1", "fd00::1"}));
}

}  // namespace
}  // namespace tallyvane::upkeep
