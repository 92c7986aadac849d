/*
 * Works out the kind of network connection from the kernel's link and route tables and reports it
 * when it changes. watchConnection holds two netlink sockets: one receives change notices, the
 * other asks for the tables. Each round dumps links and then routes into a fresh Tables, classify
 * reduces them to one value, and the coroutine sleeps until the next notice. The loop has no
 * normal end; it stops through an exception or when the coroutine is destroyed.
 */
#include "platform/linux/NetlinkNetworkMonitor.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/generic/raw_protocol.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/system/system_error.hpp>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tallyvane::platform::linux {

namespace asio = utility::asio;
using tallyvane::app::NetworkConnection;

namespace {

using Protocol = asio::generic::raw_protocol;
using Socket = utility::DefaultOn<Protocol::socket>;

struct Link {
    std::string name;
    bool usable = false;  // up, running, not the loopback
};

// Both maps are keyed by the kernel's interface index, which joins a route to its link. A link
// that carries both an IPv4 and an IPv6 default route is held once.
struct Tables {
    std::map<int, Link> links;
    std::set<int> defaultRouteLinks;  // the links default routes leave through
};

Protocol routeProtocol() {
    return Protocol(AF_NETLINK, NETLINK_ROUTE);
}

Protocol::endpoint netlinkEndpoint(std::uint32_t groups) {
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = groups;
    return Protocol::endpoint(&address, sizeof address);
}

void readLink(const nlmsghdr* header, Tables& tables) {
    const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(header));
    Link link;
    // IFF_UP alone only says the link was switched on; IFF_RUNNING also asks that it be
    // operational, so an Ethernet port without a cable is not usable.
    link.usable =
        (info->ifi_flags & IFF_UP) && (info->ifi_flags & IFF_RUNNING) && !(info->ifi_flags & IFF_LOOPBACK);
    int length = static_cast<int>(IFLA_PAYLOAD(header));
    for (const rtattr* attribute = IFLA_RTA(info); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length))
        if (attribute->rta_type == IFLA_IFNAME)
            link.name.assign(
                static_cast<const char*>(RTA_DATA(attribute)),
                ::strnlen(static_cast<const char*>(RTA_DATA(attribute)), RTA_PAYLOAD(attribute)));
    tables.links[info->ifi_index] = std::move(link);
}

void readRoute(const nlmsghdr* header, Tables& tables) {
    const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(header));
    // A destination prefix of length 0 matches every address, which makes it a default route. The
    // type test drops entries such as unreachable or blackhole defaults, which carry no traffic.
    if (route->rtm_dst_len != 0 || route->rtm_type != RTN_UNICAST) return;
    if (route->rtm_family != AF_INET && route->rtm_family != AF_INET6) return;
    int length = static_cast<int>(RTM_PAYLOAD(header));
    for (const rtattr* attribute = RTM_RTA(route); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == RTA_OIF) {
            int index = 0;
            std::memcpy(&index, RTA_DATA(attribute), sizeof index);
            tables.defaultRouteLinks.insert(index);
        } else if (attribute->rta_type == RTA_MULTIPATH) {
            // A multipath route lists its links as a packed run of next hops instead of naming one
            // in a top-level RTA_OIF, so each hop is added.
            const auto* hop = static_cast<const rtnexthop*>(RTA_DATA(attribute));
            int left = static_cast<int>(RTA_PAYLOAD(attribute));
            while (RTNH_OK(hop, left)) {
                tables.defaultRouteLinks.insert(hop->rtnh_ifindex);
                // Subtracted before hop moves on, because the length belongs to the hop just read.
                left -= NLMSG_ALIGN(hop->rtnh_len);
                hop = RTNH_NEXT(hop);
            }
        }
    }
}

// Asks for a whole table and reads it; false when the kernel reports that the table changed meanwhile.
utility::Awaitable<bool> dumpTable(Socket& socket, std::uint16_t type, std::uint32_t sequence,
                                   Tables& tables) {
    struct {
        nlmsghdr header;
        rtgenmsg body;
    } request{};
    // The header is 16 bytes and the body 1, so the length field says 17, while the struct sent is
    // padded to 20, the 4-byte alignment netlink uses.
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtgenmsg));
    request.header.nlmsg_type = type;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = sequence;
    request.body.rtgen_family = AF_UNSPEC;
    co_await socket.async_send(asio::buffer(&request, sizeof request));

    std::vector<char> buffer(64 * 1024);
    // Once cleared this stays false, but reading goes on to NLMSG_DONE so that the rest of an
    // interrupted dump is not left in the socket for the next one.
    bool complete = true;
    for (;;) {
        // A dump can span several datagrams, and each can hold several messages; only NLMSG_DONE
        // or an error ends the outer loop.
        const std::size_t received = co_await socket.async_receive(asio::buffer(buffer));
        int left = static_cast<int>(received);
        for (auto* header = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(header, left);
             header = NLMSG_NEXT(header, left)) {
            if (header->nlmsg_seq != sequence) continue;
            if (header->nlmsg_flags & NLM_F_DUMP_INTR) complete = false;
            if (header->nlmsg_type == NLMSG_DONE) co_return complete;
            if (header->nlmsg_type == NLMSG_ERROR) {
                // The kernel sends errno values negated, so -13 is turned back into 13 for the
                // exception.
                const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(header));
                throw boost::system::system_error(-error->error, boost::system::system_category(),
                                                  "Reading the kernel's network tables");
            }
            if (header->nlmsg_type == RTM_NEWLINK) readLink(header, tables);
            if (header->nlmsg_type == RTM_NEWROUTE) readRoute(header, tables);
        }
    }
}

// A uevent file that is missing or unreadable yields no lines, so the link counts as not cellular.
bool isCellular(const std::filesystem::path& sysClassNet, const std::string& name) {
    std::ifstream uevent(sysClassNet / name / "uevent");
    for (std::string line; std::getline(uevent, line);)
        if (line == "DEVTYPE=wwan") return true;
    return false;
}

NetworkConnection classify(const Tables& tables, const std::filesystem::path& sysClassNet) {
    bool cellular = false;
    // A usable link that is not cellular decides at once, whatever the order. With eth0 and wwan0
    // both holding default routes the result is WIFI; if eth0 goes down it is skipped and wwan0
    // gives CELLULAR. Routes through a link absent from the link table are skipped too.
    for (int index : tables.defaultRouteLinks) {
        auto link = tables.links.find(index);
        if (link == tables.links.end() || !link->second.usable) continue;
        if (!isCellular(sysClassNet, link->second.name)) return NetworkConnection::WIFI;
        cellular = true;
    }
    return cellular ? NetworkConnection::CELLULAR : NetworkConnection::NONE;
}

}  // namespace

NetlinkNetworkMonitor::NetlinkNetworkMonitor(utility::Executor io, Options options)
    : m_io(std::move(io)), m_options(std::move(options)) {}

utility::Awaitable<void> NetlinkNetworkMonitor::watchConnection(
    std::function<void(NetworkConnection)> onConnection) {
    // Subscribed before the first read, so no change between reading and listening goes unseen.
    Socket changes(m_io, routeProtocol());
    changes.bind(netlinkEndpoint(RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE));
    // The drain loop below ends on would_block; on a blocking socket its last receive would hold
    // up the thread.
    changes.non_blocking(true);
    // A socket of its own, joined to no group, keeps change notices out of the dump replies.
    Socket queries(m_io, routeProtocol());
    queries.bind(netlinkEndpoint(0));

    std::uint32_t sequence = 0;
    // Empty at first, so the first result is reported whatever it is, NONE included.
    std::optional<NetworkConnection> reported;
    std::vector<char> discard(64 * 1024);
    for (;;) {
        Tables tables;
        bool complete = false;
        while (!complete) {
            // An interrupted dump of either table discards both, so links and routes come from the
            // same attempt.
            tables = Tables{};
            complete = co_await dumpTable(queries, RTM_GETLINK, ++sequence, tables);
            if (complete) complete = co_await dumpTable(queries, RTM_GETROUTE, ++sequence, tables);
        }
        const auto connection = classify(tables, m_options.sysClassNet);
        if (connection != reported) {
            reported = connection;
            onConnection(connection);
        }

        co_await changes.async_wait(Protocol::socket::wait_read);
        // The notices only say that something changed; the tables are read again whole. An overrun
        // (ENOBUFS) means the same.
        for (;;) {
            boost::system::error_code error;
            changes.receive(asio::buffer(discard), 0, error);
            if (error == asio::error::would_block || error == asio::error::try_again) break;
            if (error && error.value() != ENOBUFS) throw boost::system::system_error(error);
        }
    }
}

}  // namespace tallyvane::platform::linux
