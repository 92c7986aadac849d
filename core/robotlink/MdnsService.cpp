/*
 * Turns Avahi's separate reports into one merged record per service and answers name lookups from
 * the app state's list. On the poll thread a new report starts a one-shot resolver, its answer is
 * stored under the service, and the merged record is queued as an event; the discovery coroutine
 * takes events one by one and applies them to the list. The channel is the one thing both sides
 * use. The browse lives in the coroutine's frame, so leaving the loop by an exception also shuts
 * Avahi down. A lookup sends no network query and sees just what the list holds at that moment.
 */
#include "core/robotlink/MdnsService.h"

#include "core/app/AppState.h"
#include "core/robotlink/DiscoveredService.h"

#include "core/utility/Log.h"
#include "core/utility/TextForm.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/this_coro.hpp>

#include <net/if.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace tallyvane::robotlink {

namespace asio = boost::asio;
using utility::Awaitable;
using utility::Executor;
using utility::Log;

namespace {

constexpr const char* kServiceType = "_http._tcp";

// The service is filled for every kind but Failed, the failure text for Failed alone. Discovered
// and Removed carry just name and type, with port 0 and no addresses.
struct BrowseEvent {
    enum class Kind { Discovered, Resolved, Removed, Failed } kind;
    DiscoveredService service;
    std::string failure;
};

// One browse: the Avahi client, its browser and resolvers on Avahi's poll thread. Avahi reports a service
// once per interface and protocol, each with one address; they are gathered here under the service, so a
// resolved event carries every address the service is known at.
class AvahiBrowse {
public:
    AvahiBrowse(Executor executor, const char* type) : m_events(std::move(executor), 64) {
        m_poll = avahi_threaded_poll_new();
        if (!m_poll)
            throw std::runtime_error("DNS-SD discovery is unavailable: cannot start Avahi's poll thread");
        int error = 0;
        // With no flags set, creation fails at once when the daemon is absent instead of waiting
        // for it to appear.
        m_client = avahi_client_new(avahi_threaded_poll_get(m_poll), AvahiClientFlags(0),
                                    &AvahiBrowse::onClient, this, &error);
        // A constructor that throws never reaches its destructor, so each failure path from here
        // on frees by hand what was made before it.
        if (!m_client) {
            avahi_threaded_poll_free(m_poll);
            throw std::runtime_error(
                std::string("DNS-SD discovery is unavailable (is avahi-daemon running?): ") +
                avahi_strerror(error));
        }
        // The unspecified interface and protocol cover all of them, and the null domain selects
        // the default one. One service can therefore be reported several times.
        m_browser = avahi_service_browser_new(m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type, nullptr,
                                              AvahiLookupFlags(0), &AvahiBrowse::onBrowse, this);
        if (!m_browser) {
            // The error text is copied first because it is read through the client, which the next
            // line frees.
            std::string reason = avahi_strerror(avahi_client_errno(m_client));
            avahi_client_free(m_client);
            avahi_threaded_poll_free(m_poll);
            throw std::runtime_error("DNS-SD discovery is unavailable: " + reason);
        }
        // Started last: callbacks on the poll thread use m_client, so the handles must be in place
        // before the thread runs.
        if (avahi_threaded_poll_start(m_poll) < 0) {
            avahi_client_free(m_client);
            avahi_threaded_poll_free(m_poll);
            throw std::runtime_error("DNS-SD discovery is unavailable: cannot start Avahi's poll thread");
        }
    }

    ~AvahiBrowse() {
        // Stopping first: no callback runs once it returns, so what follows touches nothing in use.
        avahi_threaded_poll_stop(m_poll);
        avahi_client_free(m_client);  // frees the browser and every resolver with it
        avahi_threaded_poll_free(m_poll);
        // Ends sends still waiting for room in the channel; their handler ignores the error. No
        // new send can follow, as the poll thread has stopped.
        m_events.cancel();
    }

    // Avahi holds this object's address as the callback context, so it must stay where it was
    // built.
    AvahiBrowse(const AvahiBrowse&) = delete;
    AvahiBrowse& operator=(const AvahiBrowse&) = delete;

    // Waits for the oldest queued event. A cancelled wait surfaces as an exception, which ends the
    // discovery loop.
    Awaitable<BrowseEvent> next() { return m_events.async_receive(utility::UseAwaitable{}); }

private:
    using ServiceKey = std::tuple<std::string, std::string, std::string>;  // name, type, domain
    using InstanceKey = std::pair<AvahiIfIndex, AvahiProtocol>;
    struct Instance {
        std::string host;
        std::int32_t port = 0;
        std::string address;
    };
    // What is known of one service, per interface and protocol. Pointers in the resolving map are
    // live resolvers: whoever frees one must also take it out of the map, or a later removal would
    // free it twice.
    struct Service {
        std::map<InstanceKey, Instance> resolved;
        std::map<InstanceKey, AvahiServiceResolver*> resolving;
    };

    // Never blocks the poll thread. Up to 64 events are buffered; a 65th stays pending as an
    // asynchronous send until the coroutine has received one, so it is delayed rather than
    // dropped.
    void post(BrowseEvent event) {
        m_events.async_send(boost::system::error_code{}, std::move(event), [](boost::system::error_code) {});
    }

    // Host and port come from the instance that just changed, or from the first one left in map
    // order when that instance is gone. Addresses come from every resolved instance without
    // duplicates: two interfaces reporting the same address yield one entry.
    DiscoveredService gathered(const ServiceKey& key, const Service& service,
                               const InstanceKey& latest) const {
        DiscoveredService record{std::get<0>(key), std::get<1>(key), {}, 0, {}};
        auto newest = service.resolved.find(latest);
        if (newest == service.resolved.end()) newest = service.resolved.begin();
        if (newest != service.resolved.end()) {
            record.host = newest->second.host;
            record.port = newest->second.port;
        }
        for (const auto& [instance, found] : service.resolved)
            if (std::find(record.addresses.begin(), record.addresses.end(), found.address) ==
                record.addresses.end())
                record.addresses.push_back(found.address);
        return record;
    }

    // Can run inside avahi_client_new, before m_client is assigned, so the error is read from the
    // client passed in. States other than failure need no action.
    static void onClient(AvahiClient* client, AvahiClientState state, void* self) {
        if (state != AVAHI_CLIENT_FAILURE) return;
        static_cast<AvahiBrowse*>(self)->post(
            {BrowseEvent::Kind::Failed,
             {},
             std::string("DNS-SD discovery failed: ") + avahi_strerror(avahi_client_errno(client))});
    }

    static void onBrowse(AvahiServiceBrowser* browser, AvahiIfIndex interface, AvahiProtocol protocol,
                         AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                         AvahiLookupResultFlags, void* context) {
        auto* self = static_cast<AvahiBrowse*>(context);
        switch (event) {
            case AVAHI_BROWSER_NEW: {
                ServiceKey key{name, type, domain};
                Service& service = self->m_services[key];
                InstanceKey instance{interface, protocol};
                // A repeated report for an instance still being resolved starts no second
                // resolver, which would overwrite the first pointer in the map.
                if (!service.resolving.count(instance)) {
                    // The unspecified address protocol accepts an address of either family,
                    // whichever protocol the report came over.
                    auto* resolver = avahi_service_resolver_new(
                        self->m_client, interface, protocol, name, type, domain, AVAHI_PROTO_UNSPEC,
                        AvahiLookupFlags(0), &AvahiBrowse::onResolve, self);
                    if (resolver) service.resolving[instance] = resolver;
                }
                self->post({BrowseEvent::Kind::Discovered, {name, type, {}, 0, {}}, {}});
                break;
            }
            case AVAHI_BROWSER_REMOVE: {
                ServiceKey key{name, type, domain};
                auto found = self->m_services.find(key);
                if (found == self->m_services.end()) break;
                InstanceKey instance{interface, protocol};
                // Freeing the pending resolver keeps a late answer from bringing back an instance
                // that has just gone.
                if (auto pending = found->second.resolving.find(instance);
                    pending != found->second.resolving.end()) {
                    avahi_service_resolver_free(pending->second);
                    found->second.resolving.erase(pending);
                }
                bool wasResolved = found->second.resolved.erase(instance) > 0;
                // With no resolved instance left, the service leaves the list even if another
                // instance is still resolving; its map entry then stays, so that answer can add
                // the service again. For example, with IPv4 and IPv6 both resolved, losing IPv6
                // posts Resolved with the remaining address, and losing IPv4 after it posts
                // Removed.
                if (found->second.resolved.empty()) {
                    if (found->second.resolving.empty()) self->m_services.erase(found);
                    self->post({BrowseEvent::Kind::Removed, {name, type, {}, 0, {}}, {}});
                } else if (wasResolved) {
                    self->post(
                        {BrowseEvent::Kind::Resolved, self->gathered(key, found->second, instance), {}});
                }
                break;
            }
            case AVAHI_BROWSER_FAILURE:
                self->post(
                    {BrowseEvent::Kind::Failed,
                     {},
                     std::string("DNS-SD browse failed: ") +
                         avahi_strerror(avahi_client_errno(avahi_service_browser_get_client(browser)))});
                break;
            // Both only mark progress and name no service; the browse keeps reporting changes
            // after them.
            case AVAHI_BROWSER_ALL_FOR_NOW:
            case AVAHI_BROWSER_CACHE_EXHAUSTED:
                break;
        }
    }

    // Runs once per resolver: success or failure, the resolver leaves the map and is freed at the
    // end. A failed resolve posts nothing, and the instance is tried again only when the browser
    // reports it anew.
    static void onResolve(AvahiServiceResolver* resolver, AvahiIfIndex interface, AvahiProtocol protocol,
                          AvahiResolverEvent event, const char* name, const char* type, const char* domain,
                          const char* hostName, const AvahiAddress* address, uint16_t port, AvahiStringList*,
                          AvahiLookupResultFlags, void* context) {
        auto* self = static_cast<AvahiBrowse*>(context);
        ServiceKey key{name, type, domain};
        InstanceKey instance{interface, protocol};
        auto found = self->m_services.find(key);
        if (found != self->m_services.end()) found->second.resolving.erase(instance);
        if (event == AVAHI_RESOLVER_FOUND && found != self->m_services.end() && address) {
            found->second.resolved[instance] = {hostName ? hostName : "", port,
                                                addressText(*address, interface)};
            self->post({BrowseEvent::Kind::Resolved, self->gathered(key, found->second, instance), {}});
        }
        avahi_service_resolver_free(resolver);
    }

    // IPv4 dotted; a link-local IPv6 address carries its interface, without which it cannot be reached.
    static std::string addressText(const AvahiAddress& address, AvahiIfIndex interface) {
        char text[AVAHI_ADDRESS_STR_MAX];
        avahi_address_snprint(text, sizeof text, &address);
        std::string result = text;
        // Link-local means the first ten bits match fe80: a second byte of 0x9a masked with 0xc0
        // gives 0x80 and matches, while 0xc1 gives 0xc0 and does not. If the interface name cannot
        // be found, the address is returned without its suffix.
        if (address.proto == AVAHI_PROTO_INET6 && address.data.ipv6.address[0] == 0xfe &&
            (address.data.ipv6.address[1] & 0xc0) == 0x80 && interface > 0) {
            char name[IF_NAMESIZE];
            if (if_indextoname(static_cast<unsigned>(interface), name)) result += std::string("%") + name;
        }
        return result;
    }

    // Declared first, so it exists before the constructor hands this object to Avahi and is
    // destroyed after the destructor has stopped the callbacks.
    asio::experimental::concurrent_channel<Executor, void(boost::system::error_code, BrowseEvent)> m_events;
    AvahiThreadedPoll* m_poll = nullptr;
    AvahiClient* m_client = nullptr;
    AvahiServiceBrowser* m_browser = nullptr;
    std::map<ServiceKey, Service> m_services;  // touched on Avahi's poll thread only
};

}  // namespace

namespace {
models::MdnsServiceInfo entryOf(const DiscoveredService& service) {
    return models::MdnsServiceInfo::fromResolved(service.name, service.type, service.host, service.port,
                                                 service.addresses);
}
}  // namespace

MdnsService::MdnsService(app::AppState& appState) : m_appState(appState) {}

Awaitable<std::optional<std::string>> MdnsService::getServiceIpAddress(std::string serviceName) {
    std::vector<models::MdnsServiceInfo> services = m_appState.getMdnsServices();
    // The first entry whose name matches exactly is used; type and host play no part.
    auto found = std::find_if(services.begin(), services.end(), [&](const models::MdnsServiceInfo& service) {
        return service.name == serviceName;
    });
    if (found == services.end()) {
        Log::w("Service not found: " + serviceName);
        co_return std::nullopt;
    }
    if (found->addresses.empty()) {
        Log::w("No addresses found for service: " + serviceName);
        co_return std::nullopt;
    }
    // Dotted IPv4 text goes ahead of colon-only IPv6 text, whatever their order in the list.
    for (const auto& address : found->addresses)
        if (address.find('.') != std::string::npos) co_return address;
    co_return found->addresses.front();
}

// Has no normal return: it runs until the browse cannot start, a failure event arrives or the wait
// is cancelled. Entries already in the list are not cleared on the way out.
Awaitable<void> MdnsService::startDiscovery() {
    auto executor = co_await asio::this_coro::executor;
    AvahiBrowse browse(executor, kServiceType);
    for (;;) {
        BrowseEvent event = co_await browse.next();
        switch (event.kind) {
            // Only logged, since there is no address to connect to until the service resolves.
            case BrowseEvent::Kind::Discovered:
                Log::i("discovered service: " + event.service.textForm());
                break;
            case BrowseEvent::Kind::Resolved: {
                // Each resolved event holds the full current address set, not a change to it, so
                // an address that has gone is simply absent from the new record.
                m_appState.upsertMdnsService(entryOf(event.service));
                Log::i("resolved scannedServices: " + utility::toText(m_appState.getMdnsServices()));
                break;
            }
            case BrowseEvent::Kind::Removed: {
                m_appState.removeMdnsService(entryOf(event.service));
                Log::i("removed scannedServices: " + utility::toText(m_appState.getMdnsServices()));
                break;
            }
            case BrowseEvent::Kind::Failed:
                throw std::runtime_error(event.failure);
        }
    }
}

}  // namespace tallyvane::robotlink
