#pragma once
// Comparing the address the robot-server link is connected to with the addresses a discovered service is
// announced at: the same host may be written in several ways (letter case, zone suffix, brackets, an IPv4
// address inside IPv6), and a service may be announced on IPv4 and IPv6 at once. Pure functions.

#include "core/models/MdnsServiceInfo.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tallyvane::upkeep {

// One spelling per address: IPv6 in its canonical compressed form without zone or brackets, an IPv4-mapped
// IPv6 address as plain IPv4. Text that is no address is only trimmed and lower-cased.
std::string normalisedAddress(std::string_view address);

// Every address the service is announced at, plus `lookedUp` (the address discovery hands out), normalised.
std::set<std::string> announcedAddresses(const models::MdnsServiceInfo& service,
                                         const std::optional<std::string>& lookedUp);

}  // namespace tallyvane::upkeep
