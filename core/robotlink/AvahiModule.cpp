// The Avahi side of DNS-SD discovery, opened on first use (AvahiCalls.h).

#include "core/robotlink/AvahiCalls.h"

// C linkage keeps the symbol name unmangled, so it can be found by the text in AvahiCalls::kEntry;
// default visibility exports it even from a build that hides symbols. Renaming it means changing
// kEntry too.
extern "C" __attribute__((visibility("default"))) const tallyvane::robotlink::AvahiCalls*
tallyvane_avahi_calls() {
    // Designated initializers must follow the member order of AvahiCalls, and a member left out
    // would be a null pointer. Being static, the table outlives the call.
    static const tallyvane::robotlink::AvahiCalls calls{
        .avahi_address_snprint = &::avahi_address_snprint,
        .avahi_client_errno = &::avahi_client_errno,
        .avahi_client_free = &::avahi_client_free,
        .avahi_client_new = &::avahi_client_new,
        .avahi_service_browser_get_client = &::avahi_service_browser_get_client,
        .avahi_service_browser_new = &::avahi_service_browser_new,
        .avahi_service_resolver_free = &::avahi_service_resolver_free,
        .avahi_service_resolver_new = &::avahi_service_resolver_new,
        .avahi_strerror = &::avahi_strerror,
        .avahi_threaded_poll_free = &::avahi_threaded_poll_free,
        .avahi_threaded_poll_get = &::avahi_threaded_poll_get,
        .avahi_threaded_poll_new = &::avahi_threaded_poll_new,
        .avahi_threaded_poll_start = &::avahi_threaded_poll_start,
        .avahi_threaded_poll_stop = &::avahi_threaded_poll_stop,
    };
    return &calls;
}
