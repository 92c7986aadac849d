/*
 * Reduces differently written addresses to one spelling, so that they can be compared as plain
 * strings. announcedAddresses() passes each address through normalisedAddress() into a set, and
 * the address of the live link must go through the same function before it is looked up there.
 */
#include "core/upkeep/ServiceAddresses.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <cctype>

namespace tallyvane::upkeep {

namespace {

std::string_view trimmed(std::string_view text) {
    // The cast matters because std::isspace is undefined for negative char values.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string normalisedAddress(std::string_view address) {
    std::string_view text = trimmed(address);
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
    std::string_view withoutZone = text.substr(0, text.find('%'));

    boost::system::error_code error;
    // The error_code overload reports text that is no address without throwing.
    auto parsed = boost::asio::ip::make_address(std::string(withoutZone), error);
    if (!error) {
        if (parsed.is_v6() && parsed.to_v6().is_v4_mapped())
            return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, parsed.to_v6()).to_string();
        return parsed.to_string();
    }
    // Falls back to the text with its '%' part, since that is a zone only in a real address.
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

std::set<std::string> announcedAddresses(const models::MdnsServiceInfo& service,
                                         const std::optional<std::string>& lookedUp) {
    std::set<std::string> addresses;
    // Blank entries are dropped because RobotLinkSupervisor reads an empty set as "no address
    // known"; a stored empty string would hide that.
    for (const auto& address : service.addresses)
        if (auto normalised = normalisedAddress(address); !normalised.empty()) addresses.insert(normalised);
    if (lookedUp)
        if (auto normalised = normalisedAddress(*lookedUp); !normalised.empty()) addresses.insert(normalised);
    return addresses;
}

}  // namespace tallyvane::upkeep
